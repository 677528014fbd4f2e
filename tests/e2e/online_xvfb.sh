#!/usr/bin/env bash
# Online play from the real window against a real korvalin-server on loopback: turned on with
# --online, a game played to its game over appears verified in the world table and its line
# shows on the game-over screen; with the server down a game waits in the outbox and a later
# run sends it, once; --submit sends a kept game and says what became of it.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
for tool in Xvfb xdotool curl; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
server="$KORVALIN_TOOLS_DIR/korvalin-server"
[ -x "$server" ] || { echo "no korvalin-server in this build"; exit 77; }
game="$KORVALIN_PROGRAM_DIR/korvalin"
work=$(mktemp -d)
start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
srv=
gpid=
trap 'stop_all "$gpid" "$srv"; kill $XVFB_PID 2>/dev/null || true; rm -rf "$work"' EXIT

# $1: the address to listen on; sets srv and base.
start_server() {
  : >"$work/log.txt"
  "$server" --listen "$1" --data "$KORVALIN_PROGRAM_DIR" --state "$work/state" --workers 1 \
    2>>"$work/log.txt" &
  srv=$!
  base=$(server_address "$work/log.txt")
  [ -n "$base" ] || fail "the server did not start: $(cat "$work/log.txt")"
}
posts() { cat "$work"/log*.txt | grep -c "POST /api/games " || true; }

start_server 127.0.0.1:0
make_pack "$work/pack"
printf 'Enligne\r\n' >"$work/pack/config.txt"
outbox="$work/pack/outbox"

"$game" --lang fr --online "$base/" >"$work/online.out" || fail "--online: $(cat "$work/online.out")"
on="korvalin: jeu en ligne activé : les parties sont envoyées à $base"
grep -qxF "$on (korvalin --online off le désactive)" "$work/online.out" ||
  fail "--online's answer in French: $(cat "$work/online.out")"
grep -q "^server=$base\$" "$XDG_CONFIG_HOME/korvalin/settings" || fail "the setting is not kept"
"$game" --lang en --online "ftp://nowhere" 2>"$work/bad.out" && fail "--online took a bad address"
grep -q "^korvalin: --online: " "$work/bad.out" ||
  fail "--online's refusal in English: $(cat "$work/bad.out")"
grep -q "^server=$base\$" "$XDG_CONFIG_HOME/korvalin/settings" || fail "a bad address changed it"

# A game to its game over, as replay_xvfb.sh plays it.
"$game" --windowed --data "$work/pack" >"$work/game.out" 2>&1 &
gpid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' >/dev/null ||
  fail "the menu did not open"
sleep 0.5
xdotool key Return
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' | head -n1) ||
  fail "the game window did not open"
sleep 5
for i in $(seq 60); do
  [ -s "$work/pack/Hscore.kvx" ] && break
  kill -0 $gpid 2>/dev/null || fail "the game ended early: $(cat "$work/game.out")"
  xdotool mousemove --window "$win" $((200 + (i * 37) % 400)) 500
  sleep 0.3
  xdotool click 1
  sleep 0.4
  xdotool mousemove --window "$win" 5 500
  sleep 2
done
[ -s "$work/pack/Hscore.kvx" ] || fail "no game over after 60 serves"
for _ in $(seq 100); do
  [ -s "$outbox/sent" ] && break
  sleep 0.1
done
[ -s "$outbox/sent" ] || fail "the game was not sent: $(cat "$work/game.out")"
sleep 3  # the verdict and the rank, drawn under the table
import -window root "$work/gameover.png" 2>/dev/null || true
[ -n "${KORVALIN_E2E_SHOTS:-}" ] && cp "$work/gameover.png" "$KORVALIN_E2E_SHOTS/online-gameover.png"
xdotool key Escape
sleep 2
xdotool key Escape
wait_exit $gpid 15
gpid=
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$work/game.out")"
id=$(awk 'NR==1 {print $2}' "$outbox/sent")
curl -sf "$base/api/games/$id" | grep -q '"status":"verified"' || fail "game $id is not verified"
curl -sf "$base/api/boards/default" | grep -q "\"game\":$id[,}]" || fail "game $id not in the table"
grep -q "$(cat "$XDG_CONFIG_HOME/korvalin/player-key")" "$work/game.out" "$work/log.txt" &&
  fail "the key was printed"
[ "$(stat -c %a "$XDG_CONFIG_HOME/korvalin/player-key")" = 600 ] || fail "the key is not private"

# --submit: the same game again is the same game; with no server it says so.
"$game" --data "$work/pack" --submit last >"$work/submit.out" 2>&1 || fail "--submit: $(cat "$work/submit.out")"
grep -q "^Partie vérifiée" "$work/submit.out" || fail "--submit said: $(cat "$work/submit.out")"
grep -q "^$base/games/$id\$" "$work/submit.out" || fail "--submit's page: $(cat "$work/submit.out")"
status=0
"$game" --data "$work/pack" --server off --submit last >/dev/null 2>"$work/off.out" || status=$?
[ "$status" = 1 ] && grep -q "^korvalin: --submit : aucun serveur n'est réglé" "$work/off.out" ||
  fail "--submit offline: $status, $(cat "$work/off.out")"

# The server goes; a game whose ball was served, then quit, waits in the outbox.
port=${base##*:}
kill -TERM $srv
wait_exit $srv 30
srv=
mv "$work/log.txt" "$work/log1.txt"
before=$(posts)
"$game" --windowed --data "$work/pack" >"$work/away.out" 2>&1 &
gpid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' >/dev/null ||
  fail "the menu did not open"
sleep 0.5
xdotool key Return
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' | head -n1) ||
  fail "the game window did not open"
sleep 5
xdotool mousemove --window "$win" 400 500
xdotool click 1
sleep 2
xdotool key Escape
wait_exit $gpid 5  # quitting does not wait for the network
gpid=
[ "$EXIT_STATUS" = 0 ] || fail "quitting with the server away: $EXIT_STATUS $(cat "$work/away.out")"
waiting=$(ls "$outbox"/*.kvr 2>/dev/null | wc -l)
[ "$waiting" = 1 ] || fail "$waiting games wait in the outbox"

# The server is back: the next run sends it at once, and a run after that sends nothing.
start_server "127.0.0.1:$port"
for run in 1 2; do
  "$game" --windowed --data "$work/pack" >"$work/back$run.out" 2>&1 &
  gpid=$!
  for _ in $(seq 150); do
    ls "$outbox"/*.kvr >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 1
  kill $gpid
  wait_exit $gpid 5
  gpid=
done
ls "$outbox"/*.kvr >/dev/null 2>&1 && fail "the game still waits: $(cat "$work/back1.out")"
[ "$(wc -l <"$outbox/sent")" = 2 ] || fail "sent: $(cat "$outbox/sent")"
[ "$(posts)" = $((before + 1)) ] || fail "$(posts) sends, $before before the server went"
echo "ok"
