#!/usr/bin/env bash
# Builds and runs the whole test suite: warnings as errors, then again under ASan and UBSan;
# then the fuzz targets for about a minute, a 30-minute soak in virtual time and every shipped
# level played by the computer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
for preset in ci sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  echo "== $preset tests"
  ctest --preset "$preset"
done
echo "== fuzz targets (bounded)"
fuzz/run.sh
echo "== soak and shipped levels"
build/ci/tools/korvalin-soak --ci
build/ci/tools/korvalin-soak --levels
