#!/usr/bin/env bash
# korvalin-server as one runs it: --help names every option, a bad option gives the usage and
# status 2, a server on a free port with a state folder of its own serves a page and takes a
# game, and SIGTERM stops it with status 0.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
server="$KORVALIN_TOOLS_DIR/korvalin-server"
[ -x "$server" ] || { echo "no korvalin-server in this build"; exit 77; }
work=$(mktemp -d)
pid=
trap 'stop_all "$pid"; rm -rf "$work"' EXIT

"$server" --help >"$work/help.txt" || fail "--help failed"
for option in --listen --data --state --database --workers --workers-only --rate --web --help; do
  grep -q -- "$option" "$work/help.txt" || fail "--help does not name $option"
done
for bad in "--frobnicate" "--workers many" "--listen nowhere" "--rate"; do
  status=0
  # shellcheck disable=SC2086
  "$server" $bad >/dev/null 2>"$work/bad.txt" || status=$?
  [ "$status" = 2 ] || fail "$bad gave status $status"
  grep -q "Usage:" "$work/bad.txt" || fail "$bad gave no usage"
done

"$server" --listen 127.0.0.1:0 --data "$KORVALIN_PROGRAM_DIR" --state "$work/state" \
  --workers 1 2>"$work/log.txt" &
pid=$!
base=$(server_address "$work/log.txt")
[ -n "$base" ] || fail "no address on the first line: $(cat "$work/log.txt")"

curl -sf "$base/" -o "$work/home.html" || fail "the home page"
grep -qi "<html" "$work/home.html" || fail "the home page is no page"
key=e2e-key-0123456789abcdefghijklmnopqrstuv
curl -s -o "$work/sent.json" -w '%{http_code}' -H "Authorization: Bearer $key" \
  --data-binary "@$here/../replays/restart.kvr" "$base/api/games" >"$work/status.txt" ||
  fail "sending a game"
[ "$(cat "$work/status.txt")" = 202 ] || fail "a game gave $(cat "$work/status.txt"): $(cat "$work/sent.json")"
id=$(sed -n 's/.*"id":\([0-9]*\).*/\1/p' "$work/sent.json")
for _ in $(seq 300); do
  curl -sf "$base/api/games/$id" -o "$work/game.json" || fail "the game's state"
  grep -q '"status":"pending"' "$work/game.json" || break
  sleep 0.1
done
grep -q '"status":"verified"' "$work/game.json" || fail "the game: $(cat "$work/game.json")"
[ -f "$work/state/korvalin.sqlite" ] || fail "no database in the state folder"

kill -TERM "$pid"
wait_exit "$pid" 60
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM gave $EXIT_STATUS: $(tail -3 "$work/log.txt")"
pid=
grep -q "$key" "$work/log.txt" && fail "the key is in the log"
grep -q "GET / 200" "$work/log.txt" || fail "no request line in the log: $(cat "$work/log.txt")"
echo "ok"
