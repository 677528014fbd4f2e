#!/usr/bin/env bash
# The manual pages in both languages: each English page has its French one, both describe the
# same options and name the same commands, and groff reads every page without a warning.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
man_dir="$here/../../dist/man"

# The option and command lines of a page's OPTIONS and SYNOPSIS, groff's \- as -.
options() {
  awk '/^\.SH/ { inside = ($0 == ".SH OPTIONS") } inside && /^\.BI? / { print $2 }' "$1" |
    sed 's/\\-/-/g' | sort -u
}
synopsis() {
  awk '/^\.SH/ { inside = ($0 == ".SH SYNOPSIS") } inside && /^\.B / { print $2, $3 }' "$1" |
    sed 's/\\-/-/g' | sort -u
}
count=0
for page in "$man_dir"/*.[0-9]; do
  name=$(basename "$page")
  french="$man_dir/fr/$name"
  [ -f "$french" ] || fail "no French page for $name (dist/man/fr/$name)"
  [ "$(options "$page")" = "$(options "$french")" ] ||
    fail "$name: the options differ: $(diff <(options "$page") <(options "$french") | grep '^[<>]' | tr '\n' ' ')"
  [ "$(synopsis "$page")" = "$(synopsis "$french")" ] ||
    fail "$name: the synopsis differs: $(diff <(synopsis "$page") <(synopsis "$french") | grep '^[<>]' | tr '\n' ' ')"
  head -1 "$french" | grep -q '^\.TH .*"Jeux"$\|^\.TH .*"Korvalin en ligne"$' ||
    fail "$name: the French page's title line: $(head -1 "$french")"
  count=$((count + 1))
done
for page in "$man_dir"/fr/*; do
  [ -f "$man_dir/$(basename "$page")" ] || fail "a French page without its English one: $page"
done
[ "$count" -ge 4 ] || fail "only $count pages"
if command -v groff >/dev/null; then
  for page in "$man_dir"/*.[0-9] "$man_dir"/fr/*; do
    warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff on $page: $warnings"
  done
fi
echo "ok: $count pages in English and French"
