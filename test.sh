#!/usr/bin/env bash
# Checks that includes keep to the layers of src/, then builds and runs the whole test suite:
# warnings as errors (with a 30-minute soak in virtual time and every shipped level played by
# the computer), the browser version's tests, the fuzz targets for about a minute, then
# everything again under ASan and UBSan. Ends with the test runner's summary.
set -euo pipefail
cd "$(dirname "$0")"
echo "== include layers"
scripts/check-includes.sh
scripts/deps.sh test
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
build_and_test() {
  echo "== $1 build"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)"
  echo "== $1 tests"
  ctest --preset "$1"
}
build_and_test ci
tests/web/run.sh build/ci
echo "== fuzz targets (bounded)"
fuzz/run.sh
build_and_test sanitize
