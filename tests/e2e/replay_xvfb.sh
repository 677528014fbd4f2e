#!/usr/bin/env bash
# A game recorded in the real window (the pointer and the clicks come from xdotool) until its
# game over; the simulator replays last.kvr to the score the table holds, and the window's own
# replay ends on the same frame as the game did (a digest of the last frame of each).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
work=$(mktemp -d)
start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
make_pack "$work/pack"
printf 'Rejoueur\r\n' >"$work/pack/config.txt"

KORVALIN_FRAME_DIGEST="$work/game.digest" \
  "$KORVALIN_PROGRAM_DIR/korvalin" --windowed --data "$work/pack" >"$work/game.out" 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' >/dev/null ||
  fail "the menu did not open"
sleep 0.5
xdotool key Return  # "Jouer", enabled by the saved name
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' | head -n1) ||
  fail "the game window did not open"
sleep 5  # the start screen and the loading of level 1

# Serves until the game is over: the paddle moves a little, the ball is served, and the paddle
# goes to the far left, where most balls are lost.
for i in $(seq 60); do
  [ -s "$work/pack/Hscore.kvx" ] && break
  kill -0 $pid 2>/dev/null || fail "the game ended early: $(cat "$work/game.out")"
  xdotool mousemove --window "$win" $((200 + (i * 37) % 400)) 500
  sleep 0.3
  xdotool click 1
  sleep 0.4
  xdotool mousemove --window "$win" 5 500
  sleep 2
done
[ -s "$work/pack/Hscore.kvx" ] || fail "no game over after 60 serves"
sleep 1
xdotool key Escape  # a new game from the game-over screen
sleep 3
xdotool key Escape  # and the end
wait_exit $pid 15
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$work/game.out")"
[ -s "$work/pack/last.kvr" ] || fail "last.kvr was not written"
[ -s "$work/game.digest" ] || fail "no digest of the game's last frame"
ls "$work/pack/Hscore.replays/"*.kvr >/dev/null 2>&1 || fail "the top-10 replay was not kept"

# The table's line: the score in its first 15 columns.
score=$(head -n1 "$work/pack/Hscore.kvx" | cut -c1-15 | tr -d ' ')
out=$("$KORVALIN_TOOLS_DIR/korvalin-sim" --data "$work/pack" --replay "$work/pack/last.kvr" \
  --verify "$score" 2>&1) || fail "the simulator's replay: $out"
echo "simulator: $out (table: $score)"

KORVALIN_FRAME_DIGEST="$work/replay.digest" \
  "$KORVALIN_PROGRAM_DIR/korvalin" --windowed --data "$work/pack" --replay best \
  >"$work/replay.out" 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' >/dev/null ||
  fail "the replay window did not open: $(cat "$work/replay.out")"
sleep 3
xdotool key 8  # eight times as fast
wait_exit $pid 120
[ "$EXIT_STATUS" = 0 ] || fail "replay exit status $EXIT_STATUS: $(cat "$work/replay.out")"
grep -q "score $score," "$work/replay.out" || fail "replay: $(cat "$work/replay.out")"
cmp -s "$work/game.digest" "$work/replay.digest" ||
  fail "last frames differ: game $(cat "$work/game.digest"), replay $(cat "$work/replay.digest")"
echo "last frame $(cat "$work/game.digest") in both"
rm -rf "$work"
echo "ok"
