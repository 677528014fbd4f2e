#!/usr/bin/env bash
# Builds and runs the whole test suite: warnings as errors, then again under ASan and UBSan.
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
