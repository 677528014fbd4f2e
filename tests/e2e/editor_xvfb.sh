#!/usr/bin/env bash
# The level editor on a virtual X server, driven with the mouse and the keyboard as a new
# author's first minutes: a new set whose first level korvalin-levels passes at once; two
# bricks placed by clicks, one dragged, one nudged with the arrows, one mirrored on the grid,
# Ctrl+S; the saved level is exactly what was made and korvalin-levels passes it; F9 opens the
# game on it, Escape there comes back to the editor, which still knows its level; deleting a
# level or closing with unsaved changes asks first; a level the game would refuse is not
# tested, and says why in French. Then a full level says so where the author clicks, and the
# game's own levels: saving them goes into a new set of the player's.
# With KORVALIN_EDITOR_SHOTS=FOLDER, each step's screen is kept there as a PNG.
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
shot() {
  [ -n "${KORVALIN_EDITOR_SHOTS:-}" ] || return 0
  import -window root -resize 1024x "png8:$KORVALIN_EDITOR_SHOTS/editor-$1.png"
}

start_x 1280x800x24
trap cleanup EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy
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
level="$set_dir/niveaux/niv00001.bri"
# The new set's first level plays as it is: one brick to start from, and the checker agrees.
"$KORVALIN_TOOLS_DIR/korvalin-levels" check "$level" >"$work/check" 2>&1 ||
  fail "the new level does not pass korvalin-levels: $(cat "$work/check")"
sleep 0.5
shot new-level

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
click 300 205   # the second brick, on the grid at 284
xdotool key m   # mirrored about the grid's middle: 20 + 724 - 284 = 460, on the grid still
sleep 0.5
shot mirror
xdotool key ctrl+s
sleep 0.5

[ -f "$level" ] || fail "nothing saved: $(find "$XDG_DATA_HOME" -type f)"
printf '&H400000\r\n\r\n372\r\n100\r\n12\r\n77\r\n100\r\n12\r\n460\r\n200\r\n12\r\n' \
  >"$work/expected"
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

# An unsaved change marks the title.
xdotool windowfocus "$win" 2>/dev/null || true
click 470 205   # the mirrored brick
xdotool key Delete
sleep 0.3
title=$(xdotool getwindowname "$win")
[ "$title" = "* Niveau 1 — Essai — Éditeur Korvalin" ] || fail "title after a change: $title"

# A level without a brick: the game would refuse it, so F9 says why and starts nothing.
xdotool key ctrl+a Delete
sleep 0.3
xdotool key F9
sleep 1.5
xdotool search --onlyvisible --name '^Korvalin$' >/dev/null && fail "F9 started a level the game refuses"
shot test-refused
xdotool key ctrl+z   # the bricks come back; the level still differs from the file
sleep 0.3

# Ctrl+Q asks instead of closing.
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

# A set of two levels, the first full.
full="$XDG_DATA_HOME/korvalin/sets/Plein/niveaux"
mkdir -p "$full"
printf '&H400000\r\n\r\n372\r\n100\r\n12\r\n' >"$full/niv00002.bri"
{
  printf '&H400000\r\n\r\n'
  for row in $(seq 0 17); do
    for col in $(seq 0 16); do
      [ $((row * 17 + col)) -lt 300 ] && printf '%d\r\n%d\r\n12\r\n' $((20 + col * 44)) $((20 + row * 20))
    done
  done
} >"$full/niv00001.bri"
cp "$full/niv00001.bri" "$work/full"

# Deleting level 2 with an unsaved change asks first; Escape keeps it.
"$editor" --levels Plein 2 >"$work/out" 2>"$work/err" &
ed=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --classname '^korvalin-editor$' | head -n1) ||
  fail "the editor did not open level 2: $(cat "$work/err")"
sleep 1
click 400 300
title=$(xdotool getwindowname "$win")
[ "$title" = "* Niveau 2 — Plein — Éditeur Korvalin" ] || fail "title after a click: $title"
xdotool key ctrl+Delete
sleep 0.5
shot delete-asks
xdotool key Escape
sleep 0.3
[ -f "$full/niv00002.bri" ] || fail "Ctrl+Suppr deleted a level with unsaved changes without asking"
xdotool key ctrl+z ctrl+q
wait_exit "$ed" 10
ed=""
[ -f "$full/niv00002.bri" ] || fail "level 2 was deleted"

# A full level: a click says so where it falls, and changes nothing.
"$editor" --levels Plein >"$work/out" 2>"$work/err" &
ed=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --classname '^korvalin-editor$' | head -n1) ||
  fail "the editor did not open the full level: $(cat "$work/err")"
sleep 1
click 400 500
shot full-level
title=$(xdotool getwindowname "$win")
[ "$title" = "Niveau 1 — Plein — Éditeur Korvalin" ] || fail "a click changed the full level: $title"
xdotool key ctrl+q
wait_exit "$ed" 10
ed=""
cmp -s "$work/full" "$full/niv00001.bri" || fail "the full level's file changed"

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
