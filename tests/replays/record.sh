#!/usr/bin/env bash
# Records the golden replays again and writes their expected end state. Run it only on purpose,
# when a change of the rules is meant to change how these games go, and commit the result on
# its own ("Golden replays recorded again: <why>").
#
#   tests/replays/record.sh [BUILD_DIR]        # default build/ci
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/ci}
sim="$build/tools/korvalin-sim"
[ -x "$sim" ] || { echo "record.sh: build korvalin-sim first ($sim)" >&2; exit 2; }
cd "$here"
: >expected.txt.new
for script in *.sim; do
  name=${script%.sim}
  rm -f "$name.kvr"
  "$sim" --seed 7 "$script" >/dev/null
  [ -s "$name.kvr" ] || { echo "record.sh: $script recorded nothing" >&2; exit 1; }
  echo "$name.kvr $("$sim" --replay "$name.kvr")" >>expected.txt.new
done
mv expected.txt.new expected.txt
cat expected.txt
