#!/usr/bin/env bash
# A server and a worker process killed with SIGKILL in the middle of a load lose nothing: every
# game acknowledged (202 or 200) is there after the restarts, each is verified, and no game's
# verdict is written twice. Loopback only; bounded: about 30 s in all.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"

tools="${KORVALIN_TOOLS_DIR:?}"
server="$tools/korvalin-server" load="$tools/korvalin-server-load"
for b in "$server" "$load" "$tools/korvalin-sim"; do
  [ -x "$b" ] || { echo "SKIPPED: $b is not built"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$here/../../scripts/make-load-replays.sh" 24 "$work/replays" 240 "$(dirname "$tools")" >/dev/null ||
  fail "the games to send could not be recorded"
common=(--data "${KORVALIN_PROGRAM_DIR:?}" --state "$work/state" --rate 0 --workers 1 --lease 2)

# Starts the front with one worker of its own; the first time on any free port, then on that one.
port=0
start_server() {
  : >"$work/server.now"
  "$server" --listen "127.0.0.1:$port" "${common[@]}" 2>"$work/server.now" &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 100); do
    if grep -q 'listening on http://127.0.0.1:[0-9]*' "$work/server.now"; then break; fi
    sleep 0.1
  done
  address=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.now" | head -n1)
  [ -n "$address" ] || fail "the server did not start: $(cat "$work/server.now")"
  port=${address##*:}
}
stop_server() {
  kill -9 "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  cat "$work/server.now" >>"$work/server.log"
}
start_worker() {
  "$server" --workers-only "${common[@]}" 2>>"$work/worker.log" &
  worker_pid=$!
  pids+=("$worker_pid")
}

start_server
start_worker
"$load" --url "$address" --replays "$work/replays" --clients 8 --seconds 7 \
  --acked "$work/acked" >"$work/load.out" 2>&1 &
load_pid=$!
sleep 1.5
stop_server && start_server
sleep 1
kill -9 "$worker_pid"; wait "$worker_pid" 2>/dev/null || true
start_worker
sleep 1.5
stop_server && start_server
wait "$load_pid" || fail "the load stopped: $(cat "$work/load.out")"
echo "load: $(head -n1 "$work/load.out")"

sort -u "$work/acked" >"$work/ids"
acked=$(wc -l <"$work/ids")
[ "$acked" -ge 24 ] || fail "only $acked games acknowledged: $(cat "$work/load.out")"

# Every acknowledged game gets its verdict once the leases of the killed workers run out.
pending=$acked
for _ in $(seq 120); do
  pending=0
  while read -r id; do
    status=$(curl -s "$address/api/games/$id" | grep -o '"status":"[a-z]*"')
    [ "$status" = '"status":"verified"' ] || pending=$((pending + 1))
  done <"$work/ids"
  [ "$pending" = 0 ] && break
  sleep 0.5
done
stop_server
[ "$pending" = 0 ] || fail "$pending of $acked acknowledged games not verified"

twice=$(cat "$work/server.log" "$work/worker.log" | grep -oE '^.*game [0-9]+: (verified|rejected)' |
  grep -oE 'game [0-9]+' | sort | uniq -d)
[ -z "$twice" ] || fail "verdicts written twice: $twice"
echo "ok: $acked games acknowledged across two server kills and a worker kill, each verified once"
