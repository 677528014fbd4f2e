#!/usr/bin/env bash
# Builds the release preset with the benchmarks and runs them: every figure as a ratio to the
# copy of one 800 x 600 x 16-bit frame measured in the same run, then the budgets.
#
#   scripts/bench.sh                  5 repetitions, medians (about a minute and a half)
#   scripts/bench.sh --quick          one repetition
#   scripts/bench.sh --callgrind      instructions per pass under valgrind (repeatable)
#   scripts/bench.sh -- ARGS...       any Google Benchmark options, e.g. --benchmark_filter=Hud
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-2}
cmake --preset release -DKORVALIN_BENCH=ON >/dev/null
cmake --build --preset release -j "$jobs" --target korvalin_bench korvalin >/dev/null
bench=build/release/bench/korvalin_bench
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

case "${1:-}" in
  --quick)
    exec "$bench" ;;
  --callgrind)
    # Instructions of the passes alone (set-up excluded), per pass.
    # (glibc's memcpy may count a "rep movsb" byte by byte: compare builds, not machines.)
    for run in "busy 0" "busy 100" "busy 200" "busy 300" "rules 300" "hud 300" "sim 300"; do
      set -- $run
      passes=600
      out=$(mktemp)
      valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
        "$bench" --profile "$1" "$passes" "$2" >/dev/null 2>&1
      ir=$(grep -m1 '^summary:' "$out" | awk '{print $2}')
      rm -f "$out"
      awk -v s="$1" -v b="$2" -v ir="$ir" -v n="$passes" \
        'BEGIN { printf "%-6s %3d bricks %12.0f instructions per pass\n", s, b, ir / n }'
    done ;;
  --)
    shift
    exec "$bench" "$@" ;;
  "")
    exec "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true ;;
  *)
    echo "usage: scripts/bench.sh [--quick | --callgrind | -- BENCHMARK-ARGS...]" >&2
    exit 2 ;;
esac
