#!/usr/bin/env bash
# The editor's French, pixel for pixel, against another build's (the one before the English
# texts): every screen of tests/e2e/editor_shots_xvfb.sh pictured by both and compared.
#   scripts/editor-french-unchanged.sh OLD_PROGRAM_FOLDER NEW_PROGRAM_FOLDER
# e.g. /work/baseline/desktop-1b1b927/korvalin build/ci/korvalin. Exit 1 on any pixel changed,
# with the differences kept beside the pictures.
set -euo pipefail
[ $# = 2 ] || { echo "usage: $0 OLD_PROGRAM_FOLDER NEW_PROGRAM_FOLDER" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/compare-shots.bash"
work=$(mktemp -d "${TMPDIR:-/tmp}/korvalin-editor-french.XXXXXX")
"$here/../tests/e2e/editor_shots_xvfb.sh" "$1" fr "$work/old" >/dev/null
"$here/../tests/e2e/editor_shots_xvfb.sh" "$2" fr "$work/new" >/dev/null
status=0
compare_shots "$work/old" "$work/new" "$work"
[ "$status" = 0 ] && rm -rf "$work"
exit "$status"
