#!/usr/bin/env bash
# The game's French, pixel for pixel, against another build's (the one before the English
# texts): every screen of tests/e2e/game_shots_xvfb.sh pictured by both, on this build's
# content, and compared; then the old build's content files with this one's, byte for byte.
#   scripts/game-french-unchanged.sh OLD_PROGRAM_FOLDER OLD_SIM NEW_PROGRAM_FOLDER NEW_SIM
# The old simulator needs the new one's --lang, frame and overlay (tools/sim only). Exit 1 on
# any pixel changed, with the differences kept beside the pictures.
set -euo pipefail
[ $# = 4 ] || { echo "usage: $0 OLD_PROGRAM_FOLDER OLD_SIM NEW_PROGRAM_FOLDER NEW_SIM" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/compare-shots.bash"
work=$(mktemp -d "${TMPDIR:-/tmp}/korvalin-game-french.XXXXXX")
export KORVALIN_SHOTS_CONTENT
KORVALIN_SHOTS_CONTENT=$(cd "$3" && pwd)
"$here/../tests/e2e/game_shots_xvfb.sh" "$1" "$2" fr "$work/old" >/dev/null
"$here/../tests/e2e/game_shots_xvfb.sh" "$3" "$4" fr "$work/new" >/dev/null
status=0
compare_shots "$work/old" "$work/new" "$work"
# The content itself: every file of the old folder the same bytes in the new one, the French
# pictures with words drawn in among them (a language's own are new files beside them). Not the
# programs, the catalogues, nor what playing from the folder left there.
old_folder=$(cd "$1" && pwd)
files=0
while IFS= read -r -d '' file; do
  rel=${file#"$old_folder"/}
  case $rel in
    korvalin | korvalin-* | locale/* | [Cc]onfig.txt | [Hh]score.kvx | fonds/temp.bmp) continue ;;
  esac
  files=$((files + 1))
  if ! cmp -s "$file" "$3/$rel"; then
    echo "CHANGED: content $rel"
    status=1
  fi
done < <(find "$old_folder" -type f -print0)
echo "content: $files files compared"
[ "$status" = 0 ] && rm -rf "$work"
exit "$status"
