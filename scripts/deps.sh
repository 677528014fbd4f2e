#!/usr/bin/env bash
# Installs (as root) or names (otherwise) the Debian packages Korvalin needs.
#   scripts/deps.sh play   what building, packaging and running the game and its tools need
#   scripts/deps.sh web    that, plus the browser version's compiler and libraries (./web.sh)
#   scripts/deps.sh test   all of these, plus the compilers, test, fuzzing and measuring tools
set -euo pipefail
# Building and playing: a player never needs more than these.
KORVALIN_PLAY_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev
  libx11-dev libxext-dev   # the window sends its changed parts to an X server itself
  libvorbis-dev   # the level music streams through libvorbisfile
  fonts-dejavu-core fonts-liberation2
  lame vorbis-tools   # the build makes the game's music with them
  gettext   # the English catalogue: the .pot from the sources, po/en.po to .mo
  python3   # the browser page's texts into the .pot (web/page_texts.py), its pack
  libimgui-dev        # the level editor's panels
  dpkg-dev file       # the Debian package: its library dependencies are computed
  # korvalin-server: its databases, HTTP, JSON and set archives
  libsqlite3-dev libpq-dev libmicrohttpd-dev nlohmann-json3-dev libarchive-dev
  libcurl4-openssl-dev   # talking to a server: the load tool, soon the game
)
# The browser version (./web.sh): its compiler, BMP and font reading.
KORVALIN_WEB_PACKAGES=(emscripten libstb-dev
  python3 python3-numpy python3-pil opus-tools python3-fonttools)   # the browser's lighter content (web/pack.py)
# Testing, fuzzing and measuring, on top of the lists above.
KORVALIN_TEST_PACKAGES=(
  clang libclang-rt-14-dev   # the fuzz targets
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils   # real windows on a virtual screen
  desktop-file-utils appstream lintian   # the menu entry, the metainfo, the package
  valgrind sox   # instruction counts; sound checks
  chromium   # the browser version's tests, in headless Chromium
  postgresql   # the server's tests against a real PostgreSQL
  curl   # the server's end-to-end tests talk to it as any client would
  lbreakout2   # for measuring only: another game's launch beside ours (measure-window.sh)
)
case "${1:-play}" in
  play) wanted=("${KORVALIN_PLAY_PACKAGES[@]}") ;;
  web) wanted=("${KORVALIN_PLAY_PACKAGES[@]}" "${KORVALIN_WEB_PACKAGES[@]}") ;;
  test)
    wanted=("${KORVALIN_PLAY_PACKAGES[@]}" "${KORVALIN_WEB_PACKAGES[@]}"
            "${KORVALIN_TEST_PACKAGES[@]}")
    ;;
  *)
    echo "usage: scripts/deps.sh [play|web|test]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Korvalin needs these Debian packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi
