#!/usr/bin/env bash
# The level editor's screens, one PNG each, as an author meets them: the game's levels, a level
# of a set with a brick selected, the checker's findings, a test refused, the question before
# deleting a changed level, the publish dialog with what to mend, the online sets without a
# server, the help. Run with the language asked for in the environment (LANGUAGE), so the same
# script pictures any build, the editor of before the English texts included:
#   editor_shots_xvfb.sh PROGRAM_FOLDER LANGUAGE OUT_FOLDER
# scripts/editor-french-unchanged.sh compares two builds' French pictures pixel for pixel.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"

# ctest finds it among the end-to-end checks and runs it bare: it pictures on demand only.
if [ $# = 0 ]; then
  echo "editor_shots_xvfb: skipped; run $0 PROGRAM_FOLDER LANGUAGE OUT_FOLDER"
  exit 77
fi
[ $# = 3 ] || fail "usage: $0 PROGRAM_FOLDER LANGUAGE OUT_FOLDER"
editor="$1/korvalin-editor"
lang=$2
out=$3
[ -x "$editor" ] || fail "no $editor"
mkdir -p "$out"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

ed=""
cleanup() { stop_all "$ed" "$XVFB_PID"; }
start_x 1280x800x24
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy LANGUAGE="$lang" LC_ALL=C.UTF-8

# A set of three levels: one that plays, one the checker finds faults in, one without a brick.
set_dir="$XDG_DATA_HOME/korvalin/sets/Essai/niveaux"
mkdir -p "$set_dir"
bricks() { local b; for b in "$@"; do printf '%s\r\n' ${b//,/ }; done; }
{ printf '&H400000\r\n\r\n'; bricks 64,100,12 108,100,15 152,100,16 196,100,20 240,100,22; } \
  >"$set_dir/niv00001.bri"
# Brick 4's letter; the others have none.
printf '\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n210\r\n104\r\nK\r\n\r\n\r\n\r\n' >"$set_dir/mes00001.niv"
{ printf '&H400000\r\n\r\n'; bricks 64,100,12 80,105,15 770,300,16 300,580,17 400,200,24; } \
  >"$set_dir/niv00002.bri"
printf '&H400000\r\n\r\n' >"$set_dir/niv00003.bri"

# Opens the editor with $@, waits for its window and its first frames.
open_editor() {
  "$editor" "$@" --print-layout >"$E2E_HOME/out" 2>"$E2E_HOME/err" &
  ed=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --classname '^korvalin-editor$' | head -n1) ||
    fail "the editor did not open: $(cat "$E2E_HOME/err")"
  for _ in $(seq 50); do
    grep -q '^playfield ' "$E2E_HOME/out" && break
    sleep 0.1
  done
  read -r _ fx fy < <(grep '^playfield ' "$E2E_HOME/out") || fail "no layout printed"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  sleep 1.5
}
close_editor() {
  kill "$ed" 2>/dev/null || true
  wait "$ed" 2>/dev/null || true
  ed=""
}
# A point of the window, and one of the playfield.
win_click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)); sleep 0.2; xdotool click 1; sleep 0.5; }
field_click() { win_click $((fx + $1)) $((fy + $2)); }
shot() {
  xdotool mousemove --sync 1279 799   # no hover on a button or a tooltip in the picture
  sleep 0.6
  import -window root "png:$out/editor-$1.png"
}
# The File menu's items, the same places in every language.
file_item() { win_click 20 10; win_click 60 $((10 + 21 * $1)); }

open_editor
shot main
close_editor

open_editor --levels Essai 1
field_click 200 110   # brick 4, the letter brick
shot level
field_click 500 400   # a brick more: the level has changed
xdotool key ctrl+Delete
sleep 0.5
shot delete
close_editor

open_editor --levels Essai 2
shot findings
file_item 6           # Publish…
sleep 0.5
win_click 450 347      # the dialog's first button, Publish: the checks come before the server
sleep 1
shot publish
close_editor

open_editor --levels Essai 3
xdotool key F9
sleep 1
shot test-refused
file_item 3           # Open an online set…
sleep 1.5
shot online
xdotool key Escape F1
sleep 0.5
shot help
close_editor
echo "ok: $(ls "$out" | wc -l) pictures in $out"
