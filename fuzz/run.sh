#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, ASan + UBSan) and runs each one for
# a bounded time, seeded from the default content pack and from fuzz/regressions/<target>.
#
#   fuzz/run.sh [SECONDS_PER_TARGET] [CONTENT_DIR]
#
# SECONDS_PER_TARGET defaults to 12 (about a minute for the six targets); CONTENT_DIR to the
# program folder of the ci build. A crash leaves its input in build/fuzz/crashes/ and fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-12}
content=${2:-$root/build/ci/korvalin}
targets=(level number high_scores config bitmap replay)
cd "$root"
[ -d "$content/niveaux" ] || { echo "fuzz: no content in $content (build the ci preset first)" >&2; exit 2; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2 >/dev/null

bin=$root/build/fuzz/fuzz
seeds=$root/build/fuzz/seeds
corpus=$root/build/fuzz/corpus
crashes=$root/build/fuzz/crashes
rm -rf "$seeds"
mkdir -p "$crashes" "${targets[@]/#/$seeds/}" "${targets[@]/#/$corpus/}"

# Levels: each level file, with its message file behind the mark the target looks for.
for f in "$content"/niveaux/niv*.bri; do
  n=$(basename "$f" .bri); n=${n#niv}
  out=$seeds/level/$n
  cat "$f" >"$out"
  m=$(ls "$content"/niveaux/mes"$n".niv 2>/dev/null || true)
  if [ -n "$m" ]; then printf '\n%%%%mes%%%%\n' >>"$out"; cat "$m" >>"$out"; fi
done
# Numbers: every distinct line of the levels, and the rule's less common forms.
i=0
cat "$content"/niveaux/niv*.bri | tr -d '\r' | sort -u | sed -n '1,300p' | while IFS= read -r line; do
  printf '%s' "$line" >"$seeds/number/line$((i++))"
done
for s in '&H402000' '&hFFffFF' '&O777' '-1.5E+3' '1D2' ' 1 2 . 5' '2147483647.5' '1e309' '.5e' '+'; do
  printf '%s' "$s" >"$seeds/number/form$((i++))"
done
# High scores: a name, then a table as the game writes it (the numbers come from the end).
{
  printf 'Ann\\;'
  for s in 90000 51000 20000 12345 9999 1000 999 500 20 0; do
    printf '%15s.....%s ... Niveau  3\r\n' "$s" ".......Joueur"
  done
  printf '\x01\x00\x00\x00\x10\x27\x00\x00\x05\x00\x00\x00\x01'
} >"$seeds/high_scores/ten"
printf 'Zo\xeb\\;          12345..........Joueur 1 ... Niveau  3\r\n\x00\x00\x00\x00\x01' \
  >"$seeds/high_scores/one"
# config.txt: names as the menu saves them.
printf 'Joueur 1\r\n' >"$seeds/config/plain"
printf 'Zo\xeb \x80 \x81 No\xebl\r\nsecond line\r\n' >"$seeds/config/code-page"
printf '   \r\n' >"$seeds/config/blanks"
# Bitmaps: the small pictures of the pack, of every depth it uses.
find "$content" -iname '*.bmp' -size -24k | sort | sed -n '1,60p' | while read -r f; do
  cp "$f" "$seeds/bitmap/$(echo "${f#"$content"/}" | tr '/' '_')"
done
# Replays: the golden ones, and one cut short.
cp "$root"/tests/replays/*.kvr "$seeds/replay/"
head -c 3500 "$root/tests/replays/computer.kvr" >"$seeds/replay/cut"

status=0
for t in "${targets[@]}"; do
  echo "== fuzz_$t: ${seconds}s"
  dirs=("$corpus/$t" "$seeds/$t")
  [ -d "$root/fuzz/regressions/$t" ] && dirs+=("$root/fuzz/regressions/$t")
  if ! "$bin/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$crashes/$t-" "${dirs[@]}" \
      >"$root/build/fuzz/$t.log" 2>&1; then
    status=1
    echo "fuzz_$t FAILED: see build/fuzz/$t.log and build/fuzz/crashes/" >&2
    grep -E 'ERROR|fuzz check failed|SUMMARY' "$root/build/fuzz/$t.log" | head -5 >&2 || true
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$root/build/fuzz/$t.log" |
    tr '\n' ' ' || true
  echo
done
exit $status
