#!/usr/bin/env bash
# The game's screens, one PNG each, as a player meets them: the menu window (with a set of the
# player's own, so the choice of levels shows), the start's "Initialisation...", a level
# loading, the play with its head-up row, the options and legend page, the game over with the
# top-10 table and the online line, a replay's note and the end screen. The menu is the real
# window under Xvfb; the others are korvalin-sim's frames, the same to the pixel on every run.
#   game_shots_xvfb.sh PROGRAM_FOLDER SIM LANGUAGE OUT_FOLDER
# LANGUAGE goes to the game as LANGUAGE and to the simulator as --lang, so the same script
# pictures any build, the game of before the English texts included (its simulator patched
# with --lang, "frame" and "overlay"). scripts/game-french-unchanged.sh compares two builds'
# French pictures pixel for pixel. Run with no arguments (ctest), it pictures the build in
# English into a temporary folder and checks that each screen is there and not the French one,
# the subtitle drawn in the start and end screens' picture included.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"

smoke=0
if [ $# = 0 ] && [ -n "${KORVALIN_PROGRAM_DIR:-}" ]; then
  smoke=1
  set -- "$KORVALIN_PROGRAM_DIR" "$KORVALIN_TOOLS_DIR/korvalin-sim" en "$E2E_HOME/shots"
fi
[ $# = 4 ] || fail "usage: $0 PROGRAM_FOLDER SIM LANGUAGE OUT_FOLDER"
program=$(cd "$1" && pwd)
sim=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
lang=$3
out=$4
[ -x "$program/korvalin" ] || fail "no $program/korvalin"
[ -x "$sim" ] || fail "no $sim"
mkdir -p "$out"
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
export SDL_AUDIODRIVER=dummy LANGUAGE="$lang" LC_ALL=C.UTF-8

# Both builds play the content of this one, so that only the code differs.
content="${KORVALIN_SHOTS_CONTENT:-$program}"
pack="$E2E_HOME/pack"
KORVALIN_PROGRAM_DIR="$content" make_pack "$pack"
# Three lines of a top-10 table, as the game writes them (Windows-1252, CRLF).
printf '         125000...............Zo\xe9 ... Niveau  7\r\n          48210........Marguerite ... Niveau  3\r\n           9100...............Ann ... Niveau  1\r\n' \
  >"$pack/Hscore.kvx"
# The online line as the game would set it after a verified game.
if [ "$lang" = fr ]; then verified="Partie vérifiée : 3e du classement mondial"; else
  verified="Game verified: #3 in the world table"; fi

sim_shots() {
  "$sim" --data "$pack" --lang "$lang" --seed 3 || fail "korvalin-sim failed"
}
sim_shots <<EOF
frame 1 $out/game-start.png
start Ann
frame 1 $out/game-loading.png
frames 270
shot $out/game-play.png
key F6
frames 5
shot $out/game-options.png
key F6
frames 5
overlay 2 paused
frames 1
shot $out/game-replay.png
frame 1 $out/game-end.png
key Escape
frames 5
EOF
sim_shots <<EOF
start Ann
frames 100
set Lives 1
mouse 120
click
frames 1500
click
frames 100
set onlineLine $verified
frames 300
shot $out/game-over.png
EOF

# The menu window, as a first run opens it, with a set of the player's own, so the choice of
# levels shows.
mkdir -p "$XDG_DATA_HOME/korvalin/sets/Printemps/niveaux"
cp "$content/niveaux/niv00001.bri" "$XDG_DATA_HOME/korvalin/sets/Printemps/niveaux/"
game=""
cleanup() { stop_all "$game" "$XVFB_PID"; }
start_x 1024x768x24
trap cleanup EXIT
# Under ctest the English menu comes from --lang over a French locale: the option wins.
if [ "$smoke" = 1 ]; then
  menu_cmd=(env LANGUAGE=fr "$program/korvalin" --lang "$lang")
else
  menu_cmd=("$program/korvalin")
fi
"${menu_cmd[@]}" --windowed --data "$pack" >/dev/null 2>&1 &
game=$!
menu=$(timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' | head -n1) ||
  fail "the menu window did not open"
# The focus on "Quitter" rather than in the box, whose caret blinks.
sleep 0.5
xdotool key --window "$menu" Tab
sleep 0.5
import -window "$menu" "$out/game-menu.png"

for name in start loading play options replay over end menu; do
  [ -s "$out/game-$name.png" ] || fail "no picture of the $name screen"
done
if [ "$smoke" = 1 ]; then
  # The same screens in French: English is on each one that has texts.
  "$0" "$program" "$sim" fr "$E2E_HOME/fr" >/dev/null
  for name in start loading play options replay over end menu; do
    changed=$(compare -metric AE "$out/game-$name.png" "$E2E_HOME/fr/game-$name.png" null: 2>&1) || true
    [ "$changed" != 0 ] || fail "the $name screen is the same in English as in French"
  done
  # The start and end screens' subtitle is drawn in their picture: its box on its own.
  for name in start end; do
    for where in "$out" "$E2E_HOME/fr"; do
      convert "$where/game-$name.png" -crop 328x30+236+232 +repage "$where/subtitle-$name.png"
    done
    changed=$(compare -metric AE "$out/subtitle-$name.png" "$E2E_HOME/fr/subtitle-$name.png" null: 2>&1) || true
    [ "$changed" != 0 ] || fail "the $name screen's subtitle is the same in English as in French"
  done
fi
echo "pictures in $out"
