#!/usr/bin/env bash
# The level editor in a private X server (Xvfb, 1280 x 800 x 24, SDL's software renderer), on
# a level of 300 bricks of mixed kinds (gear bricks and letters among them):
#   - time of one frame when the playfield is redrawn from the level, as after every edit;
#   - time of one frame of the panels alone;
#   - resident memory at the end and its peak.
#
#   scripts/measure-editor.sh [FRAMES]      measures FRAMES frames each way (default 300)
#   KORVALIN_EDITOR=path/to/korvalin-editor scripts/measure-editor.sh    another build
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-300}
bin=${KORVALIN_EDITOR:-build/release/korvalin/korvalin-editor}
if [ -z "${KORVALIN_EDITOR:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${JOBS:-2}" --target korvalin-editor korvalin_content >/dev/null
fi

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"

# 300 bricks: 17 columns of 15 rows, then 45 more over them, one letter brick in ten.
set_dir=$work/set
mkdir -p "$set_dir/niveaux"
awk 'BEGIN {
  codes = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24";
  n = split(codes, c, " ");
  printf "nebuleuse.bmp\r\nmusiques\\piste1.ogg\r\n";
  for (i = 0; i < 300; i++) {
    col = i % 17; row = int(i / 17);
    x = 20 + col * 44 + (row >= 15 ? 22 : 0); y = 20 + (row % 15) * 20 + (row >= 15 ? 10 : 0);
    printf "%d\r\n%d\r\n%d\r\n", x, y, (i % 10 == 0) ? 20 : c[(i % n) + 1];
  }
}' >"$set_dir/niveaux/niv00001.bri"
awk 'BEGIN {
  for (i = 0; i < 300; i++)
    printf "%d\r\n%d\r\n%s\r\n", 30 + (i % 17) * 44, 300, (i % 10 == 0) ? "K" : "";
}' >"$set_dir/niveaux/mes00001.niv"

${MEASURE_WRAP:-} "$bin" --levels "$set_dir" --measure "$frames"
