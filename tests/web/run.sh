#!/usr/bin/env bash
# The browser version's tests: the rules' unit tests built with Emscripten under Node, then the
# page in Debian's headless Chromium (puppeteer-core from npm, never a browser of its own).
# Skipped, saying so, where Emscripten or Chromium is missing.
#
#   tests/web/run.sh [DESKTOP_BUILD]   DESKTOP_BUILD (default build/ci) gives korvalin-levels
set -euo pipefail
cd "$(dirname "$0")/../.."
desktop="${1:-build/ci}"
for tool in em++ emcmake node npm chromium; do
  if ! command -v "$tool" >/dev/null; then
    echo "== web tests skipped: $tool is not installed (scripts/deps.sh installs it)"
    exit 0
  fi
done
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# The desktop build's content and level checker when it has them, else the release build's.
content="$desktop/korvalin"
levels="$desktop/tools/korvalin-levels"
if [ ! -f "$content/niveaux/niv00001.bri" ] || [ ! -x "$levels" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 2 --target korvalin_content korvalin-levels
  content=build/release/korvalin
  levels=build/release/tools/korvalin-levels
fi

echo "== web build"
./web.sh --build-only --content "$content"
# The golden replays among them play on the same content pack.
cmake build/web-build -DKORVALIN_TEST_CONTENT="$(realpath "$content")" >/dev/null
cmake --build build/web-build -j 2 --target korvalin_tests

echo "== the rules' tests under Node"
# Node's own fetch would try to load the .wasm as a URL.
node --no-experimental-fetch build/web-build/korvalin_tests.js --gtest_brief=1

echo "== the page in headless Chromium"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$levels" render --data "$content" "$content/niveaux/niv00001.bri" "$out/level1.png"
# puppeteer-core drives the browser it is given and downloads none.
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent)
(cd tests/web && node browser_test.mjs "$PWD/../../build/web" "$out/level1.png" "$out/pictures")
echo "== the browser's 16-bit pictures (WebP decoded by it) give the game the desktop's pixels"
cc -O2 -isystem /usr/include/stb tests/web/pixels_565.c -o "$out/pixels_565" -lm
tests/web/same_pictures.py "$content" "$out/pictures" "$out/pixels_565"
echo "== the page on a phone: 390 x 844, a touch screen"
(cd tests/web && node phone_test.mjs "$PWD/../../build/web" out)
echo "== two tabs, Escape, the downloads checked"
(cd tests/web && node tabs_test.mjs "$PWD/../../build/web" out)
(cd tests/web && node loading_test.mjs "$PWD/../../build/web" out)
echo "== the page in English, and the FR | EN switch"
for lang in fr en; do
  printf 'frame 1 %s\nstart Player\nframes 2\nshot %s\n' "$out/start-$lang.png" "$out/play-$lang.png" |
    SDL_AUDIODRIVER=dummy "$desktop/tools/korvalin-sim" --data "$content" --lang "$lang"
done
(cd tests/web && node lang_test.mjs "$PWD/../../build/web" out "$out/play-fr.png" "$out/play-en.png" \
   "$out/start-fr.png" "$out/start-en.png")

echo "== Korvalin en ligne: the server's pages and a game watched, in headless Chromium"
mkdir "$out/set"
for n in 1 2 3; do
  cp "$content/niveaux/niv0000$n.bri" "$out/set/"
  [ -f "$content/niveaux/mes0000$n.niv" ] && cp "$content/niveaux/mes0000$n.niv" "$out/set/"
done
tar czf "$out/set.tgz" -C "$out/set" $(ls "$out/set")
shots="$(realpath "$desktop")/server-pages"
mkdir -p "$shots"
server_bin="$(realpath "$desktop/tools/korvalin-server")"
content_dir="$(realpath "$content")"
(cd tests/web && node server_test.mjs "$server_bin" "$content_dir" "$PWD/../../build/web" \
  "$PWD/../replays/scripted.kvr" "$out/set.tgz" "$shots")

echo "== replays in the browser: kept, sent, verified by korvalin-sim, downloaded, opened"
sim_bin="$(realpath "$desktop/tools/korvalin-sim")"
(cd tests/web && node replays_test.mjs "$server_bin" "$sim_bin" "$content_dir" \
  "$PWD/../../build/web" "$PWD/../replays/scripted.kvr" "$shots")

echo "== Lighthouse: accessibility and search at least 0.95, best practices 1, on every page"
if [ -x tests/web/node_modules/.bin/lighthouse ]; then
  scripts/lighthouse.sh --check "$desktop" build/web
else
  echo "== Lighthouse skipped: tests/web/node_modules has no lighthouse (npm install there)"
fi
