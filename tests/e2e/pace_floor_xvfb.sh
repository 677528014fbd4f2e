#!/usr/bin/env bash
# The measuring script's empty pass, for real: the music through the game's decoder and a box
# sent to an X server, a cost per pass printed; a piece it cannot play is named and refused.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
floor=$KORVALIN_BUILD_DIR/tools/measure/korvalin-pace-floor
[ -x "$floor" ] || fail "$floor is not built"
music=$KORVALIN_PROGRAM_DIR/musiques/piste1.ogg
[ -f "$music" ] || fail "no level music at $music"
start_x 1024x768x24
export SDL_AUDIODRIVER=dummy

status=0
out=$("$floor" 1 --music "$music" --send 2>&1) || status=$?
# Built without Xlib's shared memory, it has no box to send.
[[ "$out" == *"built without"* ]] && exit 77
[ "$status" = 0 ] || fail "the empty pass failed ($status): $out"
awk -v v="$out" 'BEGIN { exit !(v ~ /^[0-9]+\.[0-9]+$/ && v > 0) }' ||
  fail "no cost per pass printed: $out"

status=0
out=$("$floor" 1 --music "$here/lib.bash" 2>&1) || status=$?
[ "$status" = 1 ] || fail "a file that is no music was accepted ($status): $out"
[[ "$out" == *lib.bash*"not Ogg Vorbis"* ]] || fail "the refusal does not name the file: $out"

status=0
"$floor" 1 --loud >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "an unknown option was not refused with the usage ($status)"
echo "ok: an empty pass is measured, a file that is no music refused by name"
