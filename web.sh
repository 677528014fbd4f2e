#!/usr/bin/env bash
# Builds Korvalin for the browser into build/web/ (plain static files) and serves it on
# http://127.0.0.1:8080/. Options: --build-only (no server), --port N, --content DIR (pack that
# program folder, e.g. build/ci/korvalin, instead of the release build's).
set -euo pipefail
cd "$(dirname "$0")"
serve=1
port=8080
content=
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    --content) content="$2"; shift ;;
    *) echo "usage: ./web.sh [--build-only] [--port N] [--content DIR]" >&2; exit 2 ;;
  esac
  shift
done
scripts/deps.sh web
# Debian's Emscripten finds its JavaScript tools (acorn) through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="$(nproc)"
[ "$jobs" -gt 2 ] || jobs=2

if [ -z "$content" ]; then
  echo "== the content pack (drawn by the desktop build's generator)"
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target korvalin_content
  content=build/release/korvalin
fi

echo "== the game in WebAssembly"
start=$(date +%s)
emcmake cmake -S web -B build/web-build -DCMAKE_BUILD_TYPE=Release \
  -DKORVALIN_WEB_OUT="$PWD/build/web" >/dev/null
cmake --build build/web-build -j "$jobs" --target korvalin
echo "   built in $(( $(date +%s) - start )) s"
web/pack.py "$content" build/web/korvalin.pack \
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
  /usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf
du -ch build/web/korvalin.js build/web/korvalin.wasm build/web/korvalin.pack \
  build/web/index.html build/web/page.js | tail -1 | sed 's/total/   the whole download/'

if [ "$serve" = 1 ]; then
  echo "== Korvalin on http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
