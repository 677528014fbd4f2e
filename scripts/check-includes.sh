#!/usr/bin/env bash
# Fails when an #include "..." of src/ runs back up the layers written in scripts/layers.txt,
# with one line per offending include: file, line number, the include and the two layers.
# Usage: scripts/check-includes.sh [source folder] (default: the repository's src).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
table=$root/scripts/layers.txt
src=${1:-$root/src}
cd "$src"

# Three inputs in turn: the table, every file of the tree, every quoted include.
awk '
  FNR == 1 { ++part }
  part == 1 {
    sub(/#.*/, "")
    if (NF == 0) next
    ++layer
    for (i = 1; i <= NF; ++i) {
      n = split($i, member, "+")
      for (j = 1; j <= n; ++j) { rank[member[j]] = layer; room[member[j]] = $i }
    }
    next
  }
  part == 2 { exists[$0] = 1; next }
  function folder(path,   k, best) {
    best = ""
    for (k in rank)
      if ((path == k || index(path, k "/") == 1) && length(k) > length(best)) best = k
    return best
  }
  {
    # path:line:text, the path as grep gives it from "."
    sub(/^\.\//, "")
    c1 = index($0, ":"); path = substr($0, 1, c1 - 1); rest = substr($0, c1 + 1)
    c2 = index(rest, ":"); line = substr(rest, 1, c2 - 1); text = substr(rest, c2 + 1)
    if (!match(text, /"[^"]+"/)) next
    target = substr(text, RSTART + 1, RLENGTH - 2)
    dir = path; sub(/\/?[^\/]*$/, "", dir)
    # As the compiler looks: beside the including file first, then from src.
    if (dir != "" && ((dir "/" target) in exists)) resolved = dir "/" target
    else if (target in exists) resolved = target
    else next  # not a file of src: outside the layers
    from = folder(path); to = folder(resolved)
    if (from == "" || to == "") {
      printf "src/%s:%s: src/%s is in no layer of scripts/layers.txt\n", path, line, \
             (from == "" ? path : resolved)
      bad = 1
      next
    }
    if (rank[to] < rank[from] || room[to] == room[from]) next
    printf "src/%s:%s: #include \"%s\" runs back up the layers: %s (layer %d) may not include %s (layer %d)\n", \
           path, line, target, from, rank[from], to, rank[to]
    bad = 1
  }
  END { exit bad }
' "$table" \
  <(find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) | sed 's|^\./||') \
  <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . | sort -t: -k1,1 -k2,2n || true)
