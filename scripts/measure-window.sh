#!/usr/bin/env bash
# The real game in a private X server (Xvfb, 1024 x 768 x 24, no GPU), as a player runs it:
#   - time from launch to the first window on the screen (the menu, else the game window);
#   - CPU use of the idle menu window (its intro music playing), and of the pause screen, each
#     as % of one core and as user + system CPU seconds over 10 s (less sensitive to the load
#     of a shared machine);
#   - CPU use of the game process while the computer plays at 60 passes per second, in % of
#     one core, and of the X server over the same time;
#   - resident memory (peak and at the end).
#
#   scripts/measure-window.sh [SECONDS]     measures SECONDS of play (default 30)
#   scripts/measure-window.sh --menu        measures the idle menu only
#   KORVALIN_BIN=path/to/korvalin scripts/measure-window.sh    measures another build
set -euo pipefail
cd "$(dirname "$0")/.."
menu_only=
if [ "${1:-}" = --menu ]; then
  menu_only=yes
  shift
fi
seconds=${1:-30}
bin=${KORVALIN_BIN:-build/release/korvalin/korvalin}
if [ -z "${KORVALIN_BIN:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${JOBS:-2}" --target korvalin >/dev/null
fi
content=$(cd "$(dirname "$bin")" && pwd)
hz=$(getconf CLK_TCK)

work=$(mktemp -d)
fdfile=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb=$!
game=
cleanup() {
  if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 200); do [ -s "$fdfile" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$fdfile")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The default switches, whatever the player running this has kept.
export XDG_CONFIG_HOME=$work/config

# A program folder of its own: the content linked in, a saved name so "Jouer" is ready.
pack=$work/pack
mkdir -p "$pack"
for entry in "$content"/*/; do ln -s "${entry%/}" "$pack/$(basename "$entry")"; done
printf 'Mesure\r\n' >"$pack/config.txt"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now_ns() { date +%s%N; }
# CPU of the game over 10 s doing nothing: % of a core, and user + system seconds.
idle() {
  local t0 t1
  t0=$(ticks "$game")
  sleep 10
  t1=$(ticks "$game")
  awk -v t="$((t1 - t0))" -v hz="$hz" -v what="$1" \
    'BEGIN { printf "%s: %.2f %% of a core (user + system %.2f s over 10 s)\n", what, 10 * t / hz, t / hz }'
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }

start=$(now_ns)
"$bin" --data "$pack" >"$work/out.txt" 2>&1 &
game=$!
first=
for _ in $(seq 2000); do
  first=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n1 || true)
  [ -n "$first" ] && break
  kill -0 "$game" 2>/dev/null || { cat "$work/out.txt" >&2; exit 1; }
done
shown=$(now_ns)
[ -n "$first" ] || { echo "no window appeared" >&2; exit 1; }
title=$(xdotool getwindowname "$first")
printf 'first window ("%s") shown %d ms after launch\n' "$title" $(((shown - start) / 1000000))

if [ "$title" != "Korvalin" ]; then
  # The menu: its idle cost, then "Jouer" (the saved name enables it) starts the game.
  sleep 1
  idle "menu idle"
  [ -z "$menu_only" ] || exit 0
  xdotool key Return
fi
for _ in $(seq 200); do [ -n "$(visible '^Korvalin$')" ] && break; sleep 0.05; done
[ -n "$(visible '^Korvalin$')" ] || { echo "the game window did not appear" >&2; exit 1; }
# Start screen (2 s) and the first level's loading (2 s), then the computer plays (F2).
sleep 5
xdotool key F2
sleep 3
kill -0 "$game" 2>/dev/null || { cat "$work/out.txt" >&2; exit 1; }
g0=$(ticks "$game"); x0=$(ticks "$xvfb"); w0=$(now_ns)
sleep "$seconds"
g1=$(ticks "$game"); x1=$(ticks "$xvfb"); w1=$(now_ns)
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$game/status")
rss=$(awk '/VmRSS/ { print $2 }' "/proc/$game/status")
awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v ns="$((w1 - w0))" -v hz="$hz" \
  -v peak="$peak" -v rss="$rss" 'BEGIN {
    s = ns / 1e9
    printf "computer playing, %.0f s: game %.1f %% of a core, X server %.1f %%\n", s, 100 * g / hz / s, 100 * x / hz / s
    printf "resident memory: peak %.1f MB, now %.1f MB\n", peak / 1024, rss / 1024
  }'
# The pause screen over the computer's game (F6).
xdotool key F6
sleep 1
idle "pause screen"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
game=
