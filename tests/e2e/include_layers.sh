#!/usr/bin/env bash
# The include check: the tree keeps its layers, and an include planted against them, or a file
# in a folder of no layer, fails with its file and line.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
check="$here/../../scripts/check-includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" >"$work/tree.txt" || fail "the tree breaks its layers: $(cat "$work/tree.txt")"

cp -r "$here/../../src" "$work/src"
# data below shell, display below platform; the line numbers are those the plants land on.
sed -i '1i #include "shell/game.h"' "$work/src/data/paths.cpp"
printf '#include "platform/sdl/sdl_platform.h"\n' >>"$work/src/display/display.h"
mkdir "$work/src/stray" && printf '#include "core/types.h"\n' >"$work/src/stray/x.cpp"
lines=$(wc -l <"$work/src/display/display.h")
if "$check" "$work/src" >"$work/planted.txt"; then fail "the planted includes passed"; fi
expect=(
  "src/data/paths.cpp:1: #include \"shell/game.h\" runs back up the layers: data (layer 2) may not include shell (layer 4)"
  "src/display/display.h:$lines: #include \"platform/sdl/sdl_platform.h\" runs back up the layers: display (layer 3) may not include platform/sdl (layer 7)"
  "src/stray/x.cpp:1: src/stray/x.cpp is in no layer of scripts/layers.txt"
)
for e in "${expect[@]}"; do
  grep -qxF "$e" "$work/planted.txt" || fail "missing: $e; got: $(cat "$work/planted.txt")"
done
[ "$(wc -l <"$work/planted.txt")" = 3 ] || fail "more than the planted: $(cat "$work/planted.txt")"
echo "include layers: ok"
