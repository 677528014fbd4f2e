#!/usr/bin/env bash
# The menu's caret under Xvfb. A blink draws and sends only the name box; what the screen then
# holds must be what a whole drawing of the window gives. The window is moved now and then (a
# move draws and sends the whole window, the caret as it stands) and shot just after, and
# again once the caret has blinked since: every shot is one of two pictures, caret on and
# caret off, both seen after a whole drawing and after a blink, and they differ only inside
# the name box.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
work=$(mktemp -d)
start_x 1024x768x24
game=""
trap 'stop_all "$game" "$XVFB_PID"; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
make_pack "$work/pack"
printf 'Testeur\r\n' >"$work/pack/config.txt"

"$KORVALIN_PROGRAM_DIR/korvalin" --data "$work/pack" >"$work/out" 2>"$work/err" &
game=$!
menu=$(timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' | head -n1) ||
  fail "the menu did not open: $(cat "$work/err")"
sleep 1

# One shot of the menu window: its pixels kept as a PNG, named by their digest.
shot() {
  import -window "$menu" "$work/shot.png"
  local sum
  sum=$(convert "$work/shot.png" -depth 8 rgb:- | md5sum | cut -c1-12)
  mv "$work/shot.png" "$work/$sum.png"
  echo "$sum"
}
whole=() blinked=()
for i in $(seq 12); do
  xdotool windowmove "$menu" $((150 + i % 2 * 40)) 200
  sleep 0.08
  whole+=("$(shot)")
  # Longer than the caret's 530 ms, so it has blinked since, and a little more each time, so
  # that the moves fall at every moment of the caret's period.
  sleep "$(awk -v i="$i" 'BEGIN { print 0.6 + i % 5 * 0.11 }')"
  blinked+=("$(shot)")
done
kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$work/err")"

pictures=$(printf '%s\n' "${whole[@]}" "${blinked[@]}" | sort -u)
[ "$(wc -l <<<"$pictures")" -eq 2 ] ||
  fail "$(wc -l <<<"$pictures") different pictures of the menu, not 2 (caret on and off)"
[ "$(printf '%s\n' "${whole[@]}" | sort -u | wc -l)" -eq 2 ] ||
  fail "the whole drawings never showed one of the caret's two states"
[ "$(printf '%s\n' "${blinked[@]}" | sort -u | wc -l)" -eq 2 ] ||
  fail "the blinks never showed one of the caret's two states"

# The two pictures differ, and only inside the name box (496,152 145x25).
read -r on off <<<"$(tr '\n' ' ' <<<"$pictures")"
differ() {
  compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}
[ "$(differ "$on" "$off")" != 0 ] || fail "the caret never showed"
for p in "$on" "$off"; do
  convert "$work/$p.png" -fill black -draw "rectangle 496,152 640,176" "$work/$p.outside.png"
done
[ "$(differ "$on.outside" "$off.outside")" = 0 ] ||
  fail "a blink changed pixels outside the name box"
[ -s "$work/err" ] && fail "the game wrote on standard error: $(cat "$work/err")"
exit 0
