#!/usr/bin/env bash
# The server's figures, in one run on this machine, loopback only:
#   1. games accepted a second and latency (p50, p99) from 32 clients, SQLite, a front that
#      only accepts (--workers 0);
#   2. verifications a second with one worker thread (one core), SQLite;
#   3. the same load with PostgreSQL: a front and two worker processes sharing the database;
#   4. the peak memory of each process.
# The verification of a ten-minute game alone is measured by korvalin_bench (verify_bench).
#
#   scripts/bench-server.sh [GAMES] [BUILD_DIR]      GAMES default 320
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-320}
build=${2:-$root/build/ci}
tools=$build/tools
content=$build/korvalin
replays=$build/load-replays
"$root/scripts/make-load-replays.sh" "$games" "$replays" 900 "$build" >/dev/null
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# Starts korvalin-server with the given options; sets `address` and `pid`.
start() {
  local log=$1
  shift
  "$tools/korvalin-server" --listen 127.0.0.1:0 --data "$content" --rate 0 "$@" 2>"$log" &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    address=$(grep -o 'http://127.0.0.1:[0-9]*' "$log" | head -n1 || true)
    [ -n "$address" ] && return 0
    sleep 0.1
  done
  echo "bench-server: the server did not start: $(cat "$log")" >&2
  exit 1
}
peak_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# Waits until the logs hold N verdicts; prints the seconds it took.
wait_verdicts() {
  local n=$1 t0
  shift
  t0=$(date +%s.%N)
  while [ "$(cat "$@" | grep -cE 'game [0-9]+: (verified|rejected)')" -lt "$n" ]; do sleep 0.05; done
  echo "$(date +%s.%N) - $t0" | bc
}

echo "== SQLite: 32 clients, a front that only accepts"
start "$work/front.log" --state "$work/sqlite" --workers 0
front=$pid
"$tools/korvalin-server-load" --url "$address" --replays "$replays" --clients 32
echo "front's peak memory: $(peak_mb "$front") MB"

echo "== SQLite: verification with one worker thread"
start "$work/worker.log" --state "$work/sqlite" --workers-only --workers 1
worker=$pid
s=$(wait_verdicts "$games" "$work/worker.log")
echo "$games games verified in $s s: $(echo "scale=1; $games / $s" | bc) a second on one core"
echo "worker's peak memory: $(peak_mb "$worker") MB"
kill "$front" "$worker"

if command -v pg_ctlcluster >/dev/null || [ -d /usr/lib/postgresql ]; then
  echo "== PostgreSQL: 32 clients, a front and two worker processes"
  KORVALIN_PG_FSYNC=on "$root/tests/server/with-postgres.sh" bash -c '
    set -euo pipefail
    tools=$1 content=$2 replays=$3 games=$4 work=$5
    "$tools/korvalin-server" --listen 127.0.0.1:0 --data "$content" --rate 0 --workers 0 \
      --state "$work/pg-front" --database "$KORVALIN_TEST_POSTGRES" 2>"$work/pg-front.log" &
    front=$!
    for i in 1 2; do
      "$tools/korvalin-server" --workers-only --workers 1 --data "$content" --state "$work/pg-w$i" \
        --database "$KORVALIN_TEST_POSTGRES" 2>"$work/pg-w$i.log" &
      eval "w$i=\$!"
    done
    for _ in $(seq 100); do
      address=$(grep -o "http://127.0.0.1:[0-9]*" "$work/pg-front.log" | head -n1 || true)
      [ -n "$address" ] && break
      sleep 0.1
    done
    t0=$(date +%s.%N)
    "$tools/korvalin-server-load" --url "$address" --replays "$replays" --clients 32
    while [ "$(cat "$work"/pg-w*.log | grep -cE "game [0-9]+: (verified|rejected)")" -lt "$games" ]; do
      sleep 0.05
    done
    s=$(echo "$(date +%s.%N) - $t0" | bc)
    echo "$games games sent and verified by two worker processes in $s s"
    for p in $front $w1 $w2; do awk -v p=$p "/VmHWM/ { printf \"peak memory of %s: %.1f MB\\n\", p, \$2 / 1024 }" /proc/$p/status; done
    kill $front $w1 $w2
  ' _ "$tools" "$content" "$replays" "$games" "$work"
fi
