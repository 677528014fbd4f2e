#!/usr/bin/env bash
# korvalin-levels as a level author runs it: the default levels are clean, a faulty level is
# reported with its lines and exit status 1, and render draws a level without the game.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
levels="$KORVALIN_TOOLS_DIR/korvalin-levels"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$levels" check "$KORVALIN_PROGRAM_DIR"/niveaux/* >"$work/default.txt" ||
  fail "the default levels have faults: $(grep -v ': ok,' "$work/default.txt")"
[ "$(grep -c ': ok,' "$work/default.txt")" = 27 ] || fail "not every default level was checked"

# An edited copy of the pack: a level with an overlap, a brick in the wall and a missing picture.
make_pack "$work/pack"
rm "$work/pack/niveaux"
mkdir "$work/pack/niveaux"
printf 'absent.bmp\r\nmusiques\\piste1.ogg\r\n100\r\n40\r\n7\r\n120\r\n50\r\n3\r\n5\r\n40\r\n1\r\n' \
  >"$work/pack/niveaux/niv00001.bri"
printf '110\r\n50\r\nA\r\n' >"$work/pack/niveaux/mes00001.niv"
status=0
# Given through its message file: the level is read with it, as the game reads them.
"$levels" check "$work/pack/niveaux/mes00001.niv" >"$work/faulty.txt" || status=$?
[ "$status" = 1 ] || fail "a faulty level gave status $status"
level="$work/pack/niveaux/niv00001.bri"
for want in \
  "$level:1: background picture fonds/absent.bmp not found" \
  "$work/pack/niveaux/mes00001.niv:4: missing letter x line of brick 2: the game would stop here"; do
  grep -qF "$want" "$work/faulty.txt" || fail "no \"$want\" in: $(cat "$work/faulty.txt")"
done
printf 'nebuleuse.bmp\r\nmusiques\\piste1.ogg\r\n100\r\n40\r\n7\r\n120\r\n50\r\n3\r\n5\r\n40\r\n1\r\n' \
  >"$level"
rm "$work/pack/niveaux/mes00001.niv"
status=0
"$levels" check "$level" >"$work/faulty.txt" || status=$?
[ "$status" = 1 ] || fail "overlapping bricks gave status $status"
grep -qF "$level:6: brick 2 overlaps brick 1 (line 3)" "$work/faulty.txt" &&
  grep -qF "$level:9: brick 3 at (5, 40) is outside the walls" "$work/faulty.txt" ||
  fail "the overlap or the wall not reported: $(cat "$work/faulty.txt")"
# The same findings in the editor's French when asked; a language it does not know: one line.
quiet="$work/pack/niveaux/niv00002.bri"
printf 'nebuleuse.bmp\r\n\r\n100\r\n40\r\n7\r\n' >"$quiet"
"$levels" check --lang fr "$level" "$quiet" >"$work/french.txt" || true
grep -qF "$level:6: la brique 2 chevauche la brique 1 (ligne 3)" "$work/french.txt" &&
  grep -qF "$quiet:2: remarque : pas de musique" "$work/french.txt" ||
  fail "the French findings: $(cat "$work/french.txt")"
rm "$quiet"
status=0
"$levels" check --lang xx "$level" >/dev/null 2>"$work/lang.txt" || status=$?
[ "$status" = 2 ] && [ "$(wc -l <"$work/lang.txt")" = 1 ] ||
  fail "--lang xx gave status $status: $(cat "$work/lang.txt")"

"$levels" render "$level" "$work/level.png" || fail "render failed"
[ "$(identify -format '%m %wx%h' "$work/level.png")" = "PNG 800x600" ] || fail "render size"

# A level set of the player's holds its levels alone: the game's pictures and music count.
mkdir -p "$work/set/niveaux"
printf 'nebuleuse.bmp\r\nmusiques\\piste1.ogg\r\n100\r\n40\r\n7\r\n' >"$work/set/niveaux/niv00001.bri"
"$levels" check "$work/set/niveaux/niv00001.bri" >"$work/set.txt" ||
  fail "a set's level using the game's picture and music: $(cat "$work/set.txt")"
"$levels" render "$work/set/niveaux/niv00001.bri" "$work/set.png" || fail "render of a set's level"
printf 'absente.bmp\r\n\r\n100\r\n40\r\n7\r\n' >"$work/set/niveaux/niv00001.bri"
status=0
"$levels" check "$work/set/niveaux/niv00001.bri" >"$work/set.txt" || status=$?
[ "$status" = 1 ] && grep -qF "fonds/absente.bmp not found" "$work/set.txt" ||
  fail "a set's missing picture: $status $(cat "$work/set.txt")"

status=0
"$levels" frobnicate 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "an unknown command gave status $status"
status=0
"$levels" check "$work/none.bri" >"$work/none.txt" || status=$?
[ "$status" = 1 ] && grep -q "no such file" "$work/none.txt" || fail "a missing file: $status"
echo "ok"
