#!/usr/bin/env bash
# korvalin-server's manual page says every option its --help lists, and no other, and reads
# without a warning from groff.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"

page="$here/../../dist/man/korvalin-server.8"
server="${KORVALIN_TOOLS_DIR:?}/korvalin-server"
[ -x "$server" ] || { echo "SKIPPED: $server is not built"; exit 77; }
[ -f "$page" ] || fail "no manual page $page"

help=$("$server" --help) || fail "korvalin-server --help failed"
from_help=$(grep -oE '^  --[a-z-]+' <<<"$help" | sed 's/^ *//' | sort -u)
# The options are the .B/.BI lines of the OPTIONS section, with groff's \- as -.
from_page=$(awk '/^\.SH/ { inside = ($0 == ".SH OPTIONS") } inside && /^\.BI? / { print $2 }' \
  "$page" | sed 's/\\-/-/g' | sort -u)
[ "$(wc -l <<<"$from_help")" -ge 9 ] || fail "--help lists too few options: $from_help"
[ "$from_help" = "$from_page" ] ||
  fail "options differ (< --help, > manual page): $(diff <(echo "$from_help") <(echo "$from_page") | grep '^[<>]' | tr '\n' ' ')"

if command -v groff >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff: $warnings"
fi
echo "ok: $(wc -l <<<"$from_help") options"
