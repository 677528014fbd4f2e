#!/usr/bin/env bash
# What the browser version costs a player, several runs, each figure as minimum / median /
# maximum: its download (web-measure/load.mjs: bytes on the wire by kind, navigation to the
# menu locally and through a 10 Mbit/s line); and, with -c, what it costs while it runs
# (web-measure/cpu.mjs: the tab's main thread busy at the idle menu, in play and on the pause
# screen, the whole browser's CPU, and the desktop game's beside it in the same runs).
#
#   scripts/measure-web.sh [-r RUNS] [-c] [-C] [-s SECONDS] [WEB_DIR...]
#     RUNS default 5; WEB_DIR default build/web, several taken in turn run by run so that they
#     share the machine's moments. -c adds the CPU figures, -C gives them alone; SECONDS
#     (default 10) of each measured moment. The desktop game is this checkout's release build.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
load=1
cpu=0
seconds=10
while getopts "r:cCs:" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    c) cpu=1 ;;
    C) cpu=1 load=0 ;;
    s) seconds=$OPTARG ;;
    *) echo "usage: scripts/measure-web.sh [-r RUNS] [-c] [-C] [-s SECONDS] [WEB_DIR...]" >&2; exit 2 ;;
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
if [ "$load" = 1 ]; then node scripts/web-measure/load.mjs --runs "$runs" "${sites[@]}"; fi
if [ "$cpu" = 1 ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${JOBS:-2}" --target korvalin korvalin_content >/dev/null
  node scripts/web-measure/cpu.mjs --runs "$runs" --seconds "$seconds" \
    --desktop build/release/korvalin/korvalin "${sites[@]}"
fi
