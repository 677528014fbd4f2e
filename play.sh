#!/usr/bin/env bash
# Sets everything up, builds Korvalin in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/korvalin/korvalin "$@"
