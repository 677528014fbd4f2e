#!/usr/bin/env bash
# The level editor on a virtual X server, driven with the mouse and the keyboard: a new set,
# two bricks placed by clicks, one dragged, one nudged with the arrows, Ctrl+S; the saved level
# is exactly what was made and korvalin-levels passes it; F9 opens the game on it, Escape
# there comes back to the editor, which still knows its level; closing with unsaved changes
# asks first. Then the game's own levels: saving them goes into a new set of the player's.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
editor="$KORVALIN_PROGRAM_DIR/korvalin-editor"
[ -x "$editor" ] || fail "no $editor"

work=$(mktemp -d)
ed=""
cleanup() {
  stop_all "$ed" "$XVFB_PID"
  rm -rf "$work"
}
start_x 1280x800x24
trap cleanup EXIT
export XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
set_dir="$XDG_DATA_HOME/korvalin/sets/Essai"

"$editor" --new-set Essai --print-layout >"$work/out" 2>"$work/err" &
ed=$!
# Found by its class: the title is UTF-8, which xdotool's search by name does not read.
win=$(timeout 20 xdotool search --sync --onlyvisible --classname '^korvalin-editor$' | head -n1) ||
  fail "the editor window did not open: $(cat "$work/err")"
for _ in $(seq 50); do
  grep -q '^playfield ' "$work/out" && break
  sleep 0.1
done
read -r _ fx fy < <(grep '^playfield ' "$work/out") || fail "no layout printed"
eval "$(xdotool getwindowgeometry --shell "$win")"
ox=$((X + fx))
oy=$((Y + fy))
[ -d "$set_dir/niveaux" ] || fail "no set folder $set_dir"

# A point of the playfield, in its own pixels.
at() { xdotool mousemove --sync $((ox + $1)) $((oy + $2)); sleep 0.2; }
click() { at "$1" "$2"; xdotool click 1; sleep 0.3; }
drag() {
  at "$1" "$2"
  xdotool mousedown 1
  sleep 0.2
  local i
  for i in 1 2 3 4; do
    at $(($1 + ($3 - $1) * i / 4)) $(($2 + ($4 - $2) * i / 4))
  done
  xdotool mouseup 1
  sleep 0.3
}

# The grid (44 × 20 from the walls at 20) takes each click to the cell it falls in.
click 100 105   # → 64, 100
click 300 105   # → 284, 100
drag 300 105 310 205   # the second brick, moved a cell band down → 284, 200
click 70 105    # the first brick alone is selected
xdotool key --delay 80 Right Right Right shift+Right   # 64 + 3 + 10
sleep 0.3
xdotool key ctrl+s
sleep 0.5

level="$set_dir/niveaux/niv00001.bri"
[ -f "$level" ] || fail "nothing saved: $(find "$XDG_DATA_HOME" -type f)"
printf '&H400000\r\n\r\n77\r\n100\r\n12\r\n284\r\n200\r\n12\r\n' >"$work/expected"
cmp -s "$work/expected" "$level" || fail "saved level: $(od -c "$level" | head -n6)"
[ ! -e "$set_dir/niveaux/mes00001.niv" ] || fail "a message file for a level without letters"
"$KORVALIN_TOOLS_DIR/korvalin-levels" check --data "$KORVALIN_PROGRAM_DIR" "$level" \
  >"$work/check" 2>&1 || fail "korvalin-levels check: $(cat "$work/check")"

# Test-play: the game opens on the level; Escape there ends it and the editor is back.
xdotool key F9
game=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' | head -n1) ||
  fail "F9 opened no game window: $(cat "$work/err")"
sleep 3   # the game's loading screen
xdotool windowactivate --sync "$game" 2>/dev/null || xdotool windowfocus "$game"
xdotool key Escape
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Korvalin$' >/dev/null || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Korvalin$' >/dev/null && fail "Escape did not end the game"
kill -0 "$ed" 2>/dev/null || fail "the editor ended with the game: $(cat "$work/err")"
title=$(xdotool getwindowname "$win")
[ "$title" = "Niveau 1 — Essai — Éditeur Korvalin" ] || fail "title after test-play: $title"

# An unsaved change marks the title; Ctrl+Q then asks instead of closing.
xdotool windowfocus "$win" 2>/dev/null || true
click 300 205   # the second brick
xdotool key Delete
sleep 0.3
title=$(xdotool getwindowname "$win")
[ "$title" = "* Niveau 1 — Essai — Éditeur Korvalin" ] || fail "title after a change: $title"
xdotool key ctrl+q
sleep 1
kill -0 "$ed" 2>/dev/null || fail "Ctrl+Q closed the editor over an unsaved change"
cmp -s "$work/expected" "$level" || fail "the level file changed without a save"
# Undone, the level is as saved again: Ctrl+Q closes at once.
xdotool key Escape ctrl+z
sleep 0.3
xdotool key ctrl+q
wait_exit "$ed" 10
ed=""
[ "$EXIT_STATUS" = 0 ] || fail "the editor ended with status $EXIT_STATUS: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the editor wrote on standard error: $(cat "$work/err")"

# The game's own levels are read-only: Ctrl+S asks for a name and saves into a copy.
game_level="$KORVALIN_PROGRAM_DIR/niveaux/niv00001.bri"
cp "$game_level" "$work/game_level"
"$editor" >"$work/out" 2>"$work/err" &
ed=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --classname '^korvalin-editor$' | head -n1) ||
  fail "the editor did not open on the game's levels: $(cat "$work/err")"
sleep 1
click 400 450   # an empty place of level 1 → 372, 440
xdotool key ctrl+s
sleep 0.5
xdotool type --delay 50 "Copie"
xdotool key Return
sleep 1
copy="$XDG_DATA_HOME/korvalin/sets/Copie/niveaux"
[ "$(ls "$copy"/niv*.bri | wc -l)" = "$(ls "$KORVALIN_PROGRAM_DIR"/niveaux/niv*.bri | wc -l)" ] ||
  fail "the copy does not hold the game's levels: $(ls "$copy")"
cmp -s "$work/game_level" "$game_level" || fail "the game's own level 1 was changed"
{ cat "$game_level"; printf '372\r\n440\r\n12\r\n'; } | cmp -s - "$copy/niv00001.bri" ||
  fail "the copy's level 1: $(tail -c 40 "$copy/niv00001.bri" | od -c)"
title=$(xdotool getwindowname "$win")
[ "$title" = "Niveau 1 — Copie — Éditeur Korvalin" ] || fail "title after saving a copy: $title"
xdotool key ctrl+q
wait_exit "$ed" 10
ed=""
[ "$EXIT_STATUS" = 0 ] || fail "the editor ended with status $EXIT_STATUS: $(cat "$work/err")"
echo "ok"
