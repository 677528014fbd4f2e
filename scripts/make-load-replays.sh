#!/usr/bin/env bash
# Records N games for the server's load and fault tests: in each the computer plays from its
# own seed for PASSES passes (default 900, 15 s of play), under the name "LoadI". Client c of
# korvalin-server-load sends the files whose number is c modulo the clients, so each name comes
# from one player key.
#
#   scripts/make-load-replays.sh N DIR [PASSES] [BUILD_DIR]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/make-load-replays.sh N DIR [PASSES] [BUILD_DIR]" >&2; exit 2; }
n=$1 dir=$2 passes=${3:-900}
build=${4:-$(cd "$(dirname "$0")/.." && pwd)/build/ci}
sim=$build/tools/korvalin-sim
[ -x "$sim" ] || { echo "make-load-replays: build korvalin-sim first ($sim)" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
one() {
  local i=$1 file
  file=$(printf '%s/g%05d.kvr' "$dir" "$i")
  [ -s "$file" ] && return 0
  printf 'record %s\nstart Load%d\nframes 130\nkey F2\nframes %d\n' "$file" "$i" "$passes" |
    "$sim" --seed "$((i + 1000))" >/dev/null
}
export -f one
export dir passes sim
seq 0 $((n - 1)) | xargs -P "$(nproc)" -I{} bash -c 'one {}'
ls "$dir"/*.kvr | wc -l | sed 's/$/ replays in '"${dir//\//\\/}"'/'
