#!/usr/bin/env bash
# Lighthouse's four scores for every kind of page Korvalin en ligne serves: the game, the table,
# the published sets, a set's page and a game's page, in French and (the main ones) in English.
# Builds nothing: it starts the built korvalin-server on loopback with the built browser
# version, sends it one game and one set so that those pages exist, and has Lighthouse (npm,
# tests/web) drive Debian's Chromium.
#
#   scripts/lighthouse.sh [--check] [BUILD [WEB]]
#     BUILD  the desktop build with tools/korvalin-server and korvalin/ (default build/ci)
#     WEB    the browser version (default build/web, as ./web.sh builds it)
#     --check  fails when a page scores below 0.95 for accessibility or search, or below 1 for
#              best practices (performance is shown, never checked: the machine decides it)
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
build="${1:-build/ci}"
web="${2:-build/web}"
server_bin="$build/tools/korvalin-server"
content="$build/korvalin"
lighthouse="$PWD/tests/web/node_modules/.bin/lighthouse"
[ -x "$lighthouse" ] || lighthouse="$(command -v lighthouse || true)"
export CHROME_PATH="${CHROME_PATH:-/usr/bin/chromium}"
for need in "$server_bin" "$content/niveaux/niv00001.bri" "$web/index.html" "$lighthouse" \
  "$CHROME_PATH"; do
  if [ ! -e "$need" ]; then
    echo "lighthouse.sh: $need is missing (build it, or: cd tests/web && npm install)" >&2
    exit 2
  fi
done

work="$(mktemp -d)"
server_pid=
stop() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
"$server_bin" --listen 127.0.0.1:0 --data "$content" --state "$work/state" --web "$web" \
  --workers 1 2>"$work/server.log" >/dev/null &
server_pid=$!
base=
for _ in $(seq 100); do
  base="$(grep -o -m1 'http://127\.0\.0\.1:[0-9]*' "$work/server.log" 2>/dev/null || true)"
  [ -n "$base" ] && break
  sleep 0.1
done
if [ -z "$base" ]; then
  echo "lighthouse.sh: the server named no address:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

# One verified game and one set, so that their pages have something to show.
key='Authorization: Bearer lighthouse-key-0123456789abcdefghijklmnop'
field() { python3 -c "import json,sys; print(json.load(sys.stdin)['$1'])"; }
game="$(curl -sf -H "$key" --data-binary @tests/replays/scripted.kvr "$base/api/games" | field id)" ||
  { echo "lighthouse.sh: the server took no game" >&2; exit 1; }
for _ in $(seq 200); do
  status="$(curl -sf "$base/api/games/$game" | field status)"
  [ "$status" = pending ] || break
  sleep 0.1
done
mkdir "$work/set"
cp "$content/niveaux/niv00001.bri" "$content/niveaux/niv00002.bri" "$work/set/"
tar czf "$work/set.tgz" -C "$work/set" niv00001.bri niv00002.bri
set_id="$(curl -sf -H "$key" --data-binary @"$work/set.tgz" \
  "$base/api/sets?name=Essai%20Lighthouse" | field id)" ||
  { echo "lighthouse.sh: the server took no set" >&2; exit 1; }

failed=0
printf '%-14s %11s %13s %14s %6s\n' page performance accessibilité 'bonnes prat.' SEO
# Each page as a French browser reads it, and the main ones as an English browser does.
for visit in fr:/play/ en:/play/ fr:/ en:/ fr:/sets "fr:/sets/$set_id" "fr:/games/$game" \
  "en:/games/$game"; do
  lang="${visit%%:*}"
  page="${visit#*:}"
  rm -f "$work/report.json"
  if ! "$lighthouse" "$base$page" --quiet --output=json --output-path="$work/report.json" \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu --no-first-run --accept-lang=$lang" \
    --only-categories=performance,accessibility,best-practices,seo 2>"$work/lighthouse.log"; then
    echo "$page: Lighthouse could not measure it: $(tail -1 "$work/lighthouse.log")"
    failed=1
    continue
  fi
  verdict="$(python3 - "$work/report.json" "$lang $page" "$check" <<'EOF'
import json, sys
report, page, check = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3] == '1'
c = report['categories']
s = {k: c[k]['score'] for k in ('performance', 'accessibility', 'best-practices', 'seo')}
shown = {k: '-' if v is None else f'{v:.2f}' for k, v in s.items()}
short = page if len(page) <= 14 else page[:11] + '...'
print(f"{short:<14} {shown['performance']:>11} {shown['accessibility']:>13} "
      f"{shown['best-practices']:>14} {shown['seo']:>6}")
low = [(k, v) for k, v in s.items() if k != 'performance' and
       (v is None or v < (1.0 if k == 'best-practices' else 0.95))]
for k, v in low:
    # What cost the points: every scored audit of that category that did not pass.
    audits = [report['audits'][a['id']] for a in c[k]['auditRefs'] if a['weight'] > 0]
    lost = [a['id'] for a in audits
            if a['scoreDisplayMode'] in ('binary', 'numeric') and (a['score'] or 0) < 1]
    print(f"  {'FAIL' if check else 'low '} {page}: {k} {v}: " + ', '.join(lost))
if check and low:
    print('LOW')
EOF
)"
  echo "$verdict" | grep -v '^LOW$' || true
  if echo "$verdict" | grep -q '^LOW$'; then failed=1; fi
done
exit "$failed"
