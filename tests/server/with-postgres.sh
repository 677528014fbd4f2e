#!/usr/bin/env bash
# Runs CMD... beside a throwaway PostgreSQL server: a new cluster in a temporary folder,
# listening only on a Unix socket in that folder, with KORVALIN_TEST_POSTGRES naming it. The
# server is stopped and the folder removed however CMD ends; CMD gets KORVALIN_PG_SECONDS
# (600) at most. Exits 77 when PostgreSQL is not installed. As root, the server runs as the
# "postgres" user (PostgreSQL refuses to run as root). Its writes skip fsync unless
# KORVALIN_PG_FSYNC=on (the benchmarks, which compare it with SQLite syncing every commit).
set -euo pipefail

[[ $# -gt 0 ]] || { echo "usage: $0 CMD..." >&2; exit 2; }
bin=""
for candidate in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
  [[ -x "$candidate/initdb" ]] && { bin=$candidate; break; }
done
[[ -n "$bin" ]] || { echo "with-postgres.sh: PostgreSQL is not installed (no initdb)"; exit 77; }

dir=$(mktemp -d /tmp/korvalin-pg.XXXXXX)
as=()
if [[ $(id -u) == 0 ]]; then
  chown postgres: "$dir"
  as=(runuser -u postgres --)
fi
stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

if ! "${as[@]}" "$bin/initdb" -D "$dir/data" -U korvalin --auth=trust --no-sync -E UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
  cat "$dir/initdb.log" >&2
  exit 1
fi
if ! "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-c listen_addresses='' -k $dir -c fsync=${KORVALIN_PG_FSYNC:-off} -c max_connections=200" start >/dev/null; then
  cat "$dir/server.log" >&2
  exit 1
fi

export KORVALIN_TEST_POSTGRES="postgresql:///postgres?host=$dir&user=korvalin"
status=0
timeout --kill-after=10 "${KORVALIN_PG_SECONDS:-600}" "$@" || status=$?
exit "$status"
