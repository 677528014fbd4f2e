#!/usr/bin/env bash
# The real menu window on a virtual X server: a first-time player types a name with an accent,
# presses Enter for "Jouer", the game window opens and the name is in config.txt.
set -euo pipefail

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "menu_xvfb: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "menu_xvfb: $*" >&2
  [ -s "$work/err" ] && sed 's/^/  korvalin: /' "$work/err" >&2
  exit 1
}

# A program folder of its own: the content linked in, no config.txt yet.
mkdir "$work/pack"
for d in "$KORVALIN_PROGRAM_DIR"/*/; do
  ln -s "${d%/}" "$work/pack/$(basename "$d")"
done

# A free display number, chosen by the server itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

"$KORVALIN_PROGRAM_DIR/korvalin" --windowed --data "$work/pack" >"$work/out" 2>"$work/err" &
game_pid=$!

menu=$(timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' | head -n1) ||
  fail "the menu window did not open"
geometry=$(xdotool getwindowgeometry "$menu")
grep -q "Geometry: 650x240" <<<"$geometry" || fail "menu size: $geometry"
grep -q "Position: 187,264" <<<"$geometry" || fail "menu not centred: $geometry"

# The name box has the keyboard as soon as the menu opens: no focusing here.
sleep 0.5
# "Joueur 1" is selected and replaced; the accent comes from its own key.
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "Zo"
xdotool key --delay 50 eacute
xdotool type --delay 50 " Dupont"
sleep 0.3
xdotool key Return

timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' >/dev/null ||
  fail "the game window did not open"
if xdotool search --onlyvisible --name '^Visual Korvalin$' >/dev/null; then
  fail "the menu is still shown over the game"
fi
kill -0 "$game_pid" 2>/dev/null || fail "the game ended at once"

printf 'Zo\xe9 Dupont\r\n' >"$work/expected"
cmp -s "$work/expected" "$work/pack/config.txt" ||
  fail "config.txt holds $(od -c "$work/pack/config.txt" | head -n2)"

# Give the game a moment of play, then make sure it ran without a failure.
sleep 3
kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself"
[ -s "$work/err" ] && fail "the game wrote on standard error"
kill "$game_pid"
wait "$game_pid" || true
game_pid=""

# The next run: the saved name is there and "Jouer" takes Enter at once.
"$KORVALIN_PROGRAM_DIR/korvalin" --windowed --data "$work/pack" >"$work/out" 2>"$work/err" &
game_pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' >/dev/null ||
  fail "the menu window did not open again"
sleep 0.5
xdotool key Return
timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' >/dev/null ||
  fail "the saved name did not let the game start"
cmp -s "$work/expected" "$work/pack/config.txt" || fail "config.txt changed on the second run"
echo "menu_xvfb: ok"
