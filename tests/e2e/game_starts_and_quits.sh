#!/usr/bin/env bash
# The real game in a real X server: the menu hands over to the full-screen game, which shows
# its start screen; Escape ends it with status 0.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
work=$(mktemp -d)
start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
make_pack "$work/pack"
printf 'Testeur\r\n' >"$work/pack/config.txt"
"$KORVALIN_PROGRAM_DIR/korvalin" --data "$work/pack" >"$work/out.txt" 2>&1 &
pid=$!
sleep 1
xdotool key Return  # "Jouer", enabled by the saved name
sleep 1
b=$(screen_brightness "$work/start.png")
echo "start screen brightness $b"
awk -v b="$b" 'BEGIN { exit !(b > 0.02) }' || fail "the start screen is black"
sleep 3
kill -0 $pid 2>/dev/null || fail "the game ended early: $(cat "$work/out.txt")"
xdotool key Escape
wait_exit $pid 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$work/out.txt")"
rm -rf "$work"
echo "ok"
