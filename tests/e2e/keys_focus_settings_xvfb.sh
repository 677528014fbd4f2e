#!/usr/bin/env bash
# The real game under Xvfb, as a player with a full keyboard and other windows would use it:
#   - in demonstration mode, keys the game binds to nothing (a comma, Shift or Alt alone) give
#     the game back to the player;
#   - in keyboard control an arrow held across the space bar keeps steering the paddle;
#   - another window taking the focus pauses the game on the pause screen F6 shows;
#   - F5 and Alt+Enter are kept for the next run.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
command -v xmessage >/dev/null || fail "xmessage is not installed (x11-utils)"
work=$(mktemp -d)
start_x 1024x768x24
game=""
other=""
trap 'stop_all "$game" "$other" "$XVFB_PID"; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"
make_pack "$work/pack"
printf 'Testeur\r\n' >"$work/pack/config.txt"
settings="$work/config/korvalin/settings"

start_game() {
  "$KORVALIN_PROGRAM_DIR/korvalin" --data "$work/pack" >"$work/out" 2>"$work/err" &
  game=$!
  timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' >/dev/null ||
    fail "the menu did not open: $(cat "$work/err")"
  sleep 0.5
  xdotool key Return
  timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' >/dev/null ||
    fail "the game window did not open: $(cat "$work/err")"
  sleep 5  # the start screen, then level 1 loading
}
shot() { import -window root "$work/$1.png"; }
# Pixels that differ between two screenshots in a part of the screen (WxH+X+Y).
differ() {
  convert "$work/$1.png" -crop "$3" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$3" +repage "$work/b.png"
  compare -metric AE -fuzz 8% "$work/a.png" "$work/b.png" null: 2>&1 || true
}
# Mean brightness (0 to 1) of a part of a screenshot.
bright() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format "%[fx:mean]" info:; }
# Retries "$@" every half second for up to $LIMIT seconds: the sanitizer build is slower.
within() {
  local limit=$1
  shift
  for _ in $(seq $((limit * 2))); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}
score=180x22+250+746   # "Score : ..." in the head-up row (1024 x 768: 1.28 pixels a pixel)
panel=700x480+140+100  # the options panel

start_game
shot start

# ---- Keys the game binds to nothing give the game back in demonstration mode.
scored() { shot demo && [ "$(differ start demo "$score")" -gt 30 ]; }
score_zero() { shot back && [ "$(differ start back "$score")" -lt 30 ]; }
for key in comma Shift_L Alt_L; do
  xdotool key F2
  within 20 scored || fail "the computer scored nothing in 20 s"
  xdotool key "$key"
  # A new game: the catalogue, level 1 loading, the score back at 0 and staying there.
  within 10 score_zero && sleep 2 && score_zero ||
    fail "$key in demonstration mode did not start a new game"
done

# ---- An arrow held across the space bar keeps steering ("Clavier").
xdotool mousemove 900 400
sleep 0.5
xdotool key F3
shot right
xdotool keydown Left
sleep 0.15
xdotool key space
wall=90x24+24+720  # the paddle's place at the left wall
before=$(bright right "$wall")
at_wall() {
  shot left
  awk -v a="$(bright left "$wall")" -v b="$before" 'BEGIN { exit !(a > b + 0.08) }'
}
within 8 at_wall || fail "the paddle stopped when the space bar was let go"
xdotool keyup Left

# ---- Another window takes the focus: the pause screen, as F6 shows it.
xdotool key F6
sleep 0.5
shot f6
xdotool key F6
sleep 0.5
shot playing
[ "$(differ f6 playing "$panel")" -gt 1000 ] || fail "F6 did not resume"
xmessage -geometry 120x40+0+0 "autre fenêtre" &
other=$!
xm=$(timeout 10 xdotool search --sync --name '^xmessage$' | head -n1) || fail "no xmessage window"
xdotool windowfocus --sync "$xm"
paused() { shot unfocused && [ "$(differ f6 unfocused "$panel")" -lt 200 ]; }
within 5 paused || fail "losing the focus did not show the pause screen"
kill "$other"
other=""
xdotool search --name '^Korvalin$' windowfocus --sync
sleep 1
shot refocused
[ "$(differ f6 refocused "$panel")" -lt 200 ] || fail "the game resumed by itself"
xdotool key F6

# ---- F5 and Alt+Enter, kept for the next run.
[ ! -e "$settings" ] || grep -q '^music=' "$settings" && fail "music kept before F5: $(cat "$settings")"
xdotool key F5
sleep 0.5
xdotool key alt+Return
sleep 1
xdotool key Escape
wait_exit "$game" 10
game=""
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$work/err")"
grep -qx 'music=0' "$settings" || fail "music not kept: $(cat "$settings")"
grep -qx 'fullscreen=0' "$settings" || fail "the window not kept: $(cat "$settings")"
grep -qx 'control=keyboard' "$settings" || fail "F3 not kept: $(cat "$settings")"

start_game
geometry=$(xdotool search --onlyvisible --name '^Korvalin$' getwindowgeometry %@ | sed -n 's/.*Geometry: //p')
[ "$geometry" = 800x600 ] || fail "the second run is not in its window: $geometry"
xdotool key F5  # the second run started silent: F5 now switches the music on
sleep 0.5
grep -qx 'music=1' "$settings" || fail "the second run did not start with the music off: $(cat "$settings")"
xdotool key Escape
wait_exit "$game" 10
game=""
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the game wrote on standard error: $(cat "$work/err")"
echo "ok"
