#!/usr/bin/env bash
# What the browser version costs a player, several runs, each figure as minimum / median /
# maximum: its download (web-measure/load.mjs: bytes on the wire by kind, navigation to the
# menu locally and through a 10 Mbit/s line).
#
#   scripts/measure-web.sh [-r RUNS] [WEB_DIR...]
#     RUNS default 5; WEB_DIR default build/web, several taken in turn run by run so that they
#     share the machine's moments.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
while getopts "r:" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    *) echo "usage: scripts/measure-web.sh [-r RUNS] [WEB_DIR...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
sites=("$@")
[ ${#sites[@]} -gt 0 ] || sites=(build/web)
for s in "${sites[@]}"; do
  [ -f "$s/index.html" ] || { echo "measure-web.sh: $s: no index.html (a web build folder?)" >&2; exit 2; }
done
[ -d tests/web/node_modules/puppeteer-core ] ||
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent)
node scripts/web-measure/load.mjs --runs "$runs" "${sites[@]}"
