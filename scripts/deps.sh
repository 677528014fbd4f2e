#!/usr/bin/env bash
# Installs (as root) or names (otherwise) the Debian packages the game, its tools and its tests need.
set -euo pipefail
KORVALIN_PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev
  fonts-dejavu-core fonts-liberation2
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  lame vorbis-tools sox
  xvfb xauth xdotool imagemagick desktop-file-utils appstream valgrind
  emscripten libstb-dev  # the browser version (./web.sh): its compiler, BMP and font reading
  chromium  # tests only: the browser version's tests run in headless Chromium
)
missing=()
for p in "${KORVALIN_PACKAGES[@]}"; do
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
