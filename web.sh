#!/usr/bin/env bash
# Builds Korvalin for the browser into build/web/ (plain static files) and korvalin-server, and
# starts the server on http://127.0.0.1:8080/: the world table there, the game at /play/.
# Options: --build-only (start nothing), --port N, --content DIR (pack that program folder, e.g.
# build/ci/korvalin, instead of the release build's), --state DIR (the server's database and
# sets; build/server-state by default, so that trying things out leaves nothing elsewhere).
set -euo pipefail
cd "$(dirname "$0")"
serve=1
port=8080
content=
state=build/server-state
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    --content) content="$2"; shift ;;
    --state) state="$2"; shift ;;
    *) echo "usage: ./web.sh [--build-only] [--port N] [--content DIR] [--state DIR]" >&2; exit 2 ;;
  esac
  shift
done
scripts/deps.sh web
# Debian's Emscripten finds its JavaScript tools (acorn) through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="$(nproc)"
[ "$jobs" -gt 2 ] || jobs=2

# The server to start, and the content pack (drawn by the desktop build's generator) unless
# one is given: --build-only with --content (the tests) builds neither.
targets=()
[ "$serve" = 1 ] && targets+=(korvalin-server)
[ -n "$content" ] || targets+=(korvalin_content)
if [ ${#targets[@]} -gt 0 ]; then
  echo "== ${targets[*]} (release build)"
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target "${targets[@]}"
fi
[ -n "$content" ] || content=build/release/korvalin

echo "== the game in WebAssembly"
start=$(date +%s)
emcmake cmake -S web -B build/web-build -DCMAKE_BUILD_TYPE=Release \
  -DKORVALIN_WEB_OUT="$PWD/build/web" >/dev/null
cmake --build build/web-build -j "$jobs" --target korvalin
echo "   built in $(( $(date +%s) - start )) s"
# The content in two packs, lighter than the desktop's (web/web_media.py); the menu's music is
# encoded again from its master, beside the content's build.
web/pack.py --music-masters "$content/../tools/contentgen/work/music" "$content" build/web \
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
  /usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf
# The page's English, from the same catalogue as the game's (web/lang.js reads it).
web/page_texts.py catalogue po/en.po build/web/texts-en.js web/index.html web/*.js
# The page's icon is the game's own, as a PNG every browser shows.
web/icon.py "$content/menu/icone.bmp" build/web/icone.png
web/files_manifest.py build/web
# The program and the page's text, compressed beforehand: the server sends a .gz beside a file
# to a browser that takes gzip (the packs are gzip'd already).
for f in build/web/korvalin.wasm build/web/*.js build/web/index.html build/web/page.css \
         build/web/korvalin.files.json; do
  gzip -9 -n -k -f "$f"
done
du -ch build/web/korvalin.wasm.gz build/web/*.pack build/web/musiques/* build/web/*.js.gz build/web/index.html.gz \
  build/web/page.css.gz build/web/korvalin.files.json.gz build/web/icone.png | tail -1 |
  sed 's/total/   the whole download/'

if [ "$serve" = 1 ]; then
  echo "== Korvalin en ligne on http://127.0.0.1:$port/, the game on /play/ (Ctrl+C stops it)"
  mkdir -p "$state"
  exec build/release/tools/korvalin-server --listen "127.0.0.1:$port" --data "$content" \
    --web build/web --state "$state"
fi
