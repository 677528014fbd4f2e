#!/usr/bin/env bash
# The game's replay viewer and its launch with files a player may hand it: a folder or a
# damaged file as a replay, a folder among a set's level files, each ends with one line and
# status 1; a whole replay of a level with a colour background plays to its end and paints
# that background in the cache folder, leaving the program folder as it was.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
work=$(mktemp -d)
start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
game="$KORVALIN_PROGRAM_DIR/korvalin"

# A program folder whose level 1 has a colour for its background, and a short game on it.
make_pack "$work/pack"
rm "$work/pack/niveaux"
cp -r "$KORVALIN_PROGRAM_DIR/niveaux" "$work/pack/niveaux"
printf '255\r\nmusiques\\piste1.ogg\r\n100\r\n40\r\n7\r\n' >"$work/pack/niveaux/niv00001.bri"
rm -f "$work/pack/niveaux/mes00001.niv"
printf 'record %s\nstart Ann\nframes 130\nmouse 300\nclick\nframes 120\n' "$work/game.kvr" |
  "$KORVALIN_TOOLS_DIR/korvalin-sim" --data "$work/pack" >/dev/null ||
  fail "the simulator did not record the game"
listing() { find -L "$work/pack" -printf '%p %s %T@\n' | sort; }
listing >"$work/before"

# One line on standard error naming the file, status 1, and no window needed to say so.
refused() {
  local what=$1 want=$2
  shift 2
  local status=0
  timeout 30 "$game" --windowed --lang en --data "$work/pack" "$@" >"$work/out" 2>"$work/err" ||
    status=$?
  [ "$status" = 1 ] || fail "$what: status $status: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$what: not one line: $(cat "$work/err")"
  grep -qF -- "$want" "$work/err" || fail "$what: $(cat "$work/err")"
  echo "$what: $(cat "$work/err")"
}
mkdir "$work/folder.kvr"
refused "a folder as a replay" "korvalin: $work/folder.kvr: cannot be read: a folder, not a file" \
  --replay "$work/folder.kvr"
cp "$work/game.kvr" "$work/damaged.kvr"
size=$(stat -c %s "$work/damaged.kvr")
byte=$(od -An -tu1 -j $((size - 20)) -N1 "$work/damaged.kvr" | tr -d ' ')
printf "\\$(printf %03o $((byte ^ 1)))" |
  dd of="$work/damaged.kvr" bs=1 seek=$((size - 20)) conv=notrunc status=none
refused "a damaged replay" "korvalin: $work/damaged.kvr: damaged" --replay "$work/damaged.kvr"
mkdir -p "$work/set/niveaux/niv00001.bri"
refused "a folder among a set's level files" \
  "$work/set/niveaux/niv00001.bri: cannot read the file (a folder, not a file)" \
  --levels "$work/set" --test-play

# The whole replay, to its end; its last line in French, the refusals above in English.
timeout 60 "$game" --windowed --lang fr --data "$work/pack" --replay "$work/game.kvr" \
  >"$work/out" 2>"$work/err" || fail "the replay: status $?: $(cat "$work/err")"
ended="^korvalin: replay de $work/game.kvr : score [0-9]*, niveau 1, passes [0-9]*\$"
grep -q "$ended" "$work/out" ||
  fail "the replay: $(cat "$work/out")"
[ -s "$XDG_CACHE_HOME/korvalin/fonds/temp.bmp" ] ||
  fail "the colour background is not in the cache folder"
listing >"$work/after"
cmp -s "$work/before" "$work/after" ||
  fail "the program folder changed: $(diff "$work/before" "$work/after")"
rm -rf "$work"
echo "ok"
