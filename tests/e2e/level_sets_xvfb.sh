#!/usr/bin/env bash
# Level sets in the real game: the menu offers the choice of set only once the player has a
# set of their own, remembers it, and `--levels NAME` and `--test-play` play the set.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
start_x 1024x768x24
trap 'cleanup; kill $XVFB_PID 2>/dev/null || true' EXIT
export SDL_AUDIODRIVER=dummy HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME"
make_pack "$work/pack"
printf 'Testeur\r\n' >"$work/pack/config.txt"
korvalin=("$KORVALIN_PROGRAM_DIR/korvalin" --windowed --data "$work/pack")
sets="$HOME/.local/share/korvalin/sets"
settings="$HOME/.config/korvalin/settings"

# A level on a plain green background, easy to tell from the game's own first level.
green_set() {
  mkdir -p "$1/niveaux"
  printf '&H00FF00\r\n\r\n100\r\n40\r\n7\r\n200\r\n40\r\n7\r\n' >"$1/niveaux/niv00001.bri"
}

# Starts the game with the extra arguments and waits for its menu window; MENU is its id.
open_menu() {
  "${korvalin[@]}" "$@" >"$work/out.txt" 2>&1 &
  pid=$!
  MENU=$(timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' | head -n1) ||
    fail "the menu window did not open: $(cat "$work/out.txt")"
  sleep 0.5
}
# The band above the name, from a screenshot of the menu, into $1.
band_shot() {
  import -window "$MENU" "$work/menu.png"
  convert "$work/menu.png" -crop 313x21+328+124 +repage "$1"
}
colours() { identify -format '%k' "$1"; }
# Waits for the game window, gives it the start screen and the level load, and says whether
# the middle of the playfield is mostly green.
game_is_green() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' | head -n1) ||
    fail "the game window did not open: $(cat "$work/out.txt")"
  sleep 5
  import -window "$id" "$work/game.png"
  convert "$work/game.png" -crop 300x150+250+250 +repage -format '%[fx:mean.g] %[fx:mean.r]' info: |
    awk '{ exit !($1 > 0.6 && $2 < 0.2) }'
}
quit_game() {
  xdotool key Escape
  wait_exit "$pid" 10
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$work/out.txt")"
  pid=""
}
stop_menu() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# 1. No set of the player's own: the band is empty, as it always was.
open_menu
band_shot "$work/band-none.png"
[ "$(colours "$work/band-none.png")" = 1 ] || fail "the band is not empty without sets"
stop_menu
[ ! -e "$settings" ] || fail "the settings were written by a menu without sets"

# 2. With a set: "Niveaux : Korvalin" and arrows; a click on the right arrow chooses the set,
#    "Jouer" plays it and the choice is remembered.
green_set "$sets/Printemps"
open_menu
band_shot "$work/band-default.png"
[ "$(colours "$work/band-default.png")" -gt 1 ] || fail "no choice of set in the menu"
xdotool mousemove --window "$MENU" 630 134 click 1
sleep 0.3
band_shot "$work/band-chosen.png"
diff=$(compare -metric AE "$work/band-default.png" "$work/band-chosen.png" null: 2>&1 || true)
[ "$diff" != 0 ] || fail "the click on the arrow changed nothing"
xdotool key Return
game_is_green || fail "the chosen set is not what plays"
quit_game
grep -qx 'level_set=Printemps' "$settings" || fail "the choice is not remembered: $(cat "$settings")"

# 3. The next menu shows the remembered choice.
open_menu
band_shot "$work/band-again.png"
diff=$(compare -metric AE "$work/band-chosen.png" "$work/band-again.png" null: 2>&1 || true)
[ "$diff" = 0 ] || fail "the remembered set is not shown ($diff pixels differ)"
stop_menu

# 4. --levels NAME plays the set whatever the menu remembers, and leaves the memory alone.
printf 'level_set=\n' >"$settings"
open_menu --levels Printemps
xdotool key Return
game_is_green || fail "--levels Printemps does not play the set"
quit_game
grep -qx 'level_set=' "$settings" || fail "--levels changed the remembered choice"

status=0
"${korvalin[@]}" --lang en --levels Inconnu >"$work/out.txt" 2>&1 || status=$?
[ "$status" = 2 ] && grep -qF "no level set named Inconnu in $sets" "$work/out.txt" ||
  fail "an unknown set: status $status, $(cat "$work/out.txt")"

# 5. --test-play on a set folder: no menu, the set at once under "Testeur", config.txt untouched.
rm "$work/pack/config.txt"
green_set "$work/essai"
"${korvalin[@]}" --levels "$work/essai" --test-play >"$work/out.txt" 2>&1 &
pid=$!
game_is_green || fail "test-play does not play the set"
if xdotool search --onlyvisible --name '^Visual Korvalin$' >/dev/null; then
  fail "test-play showed the menu"
fi
quit_game
[ ! -e "$work/pack/config.txt" ] || fail "test-play wrote config.txt"

# 6. The simulator takes --levels the same way.
printf 'start\nframes 3\ndump\n' |
  "$KORVALIN_TOOLS_DIR/korvalin-sim" --data "$work/pack" --levels Printemps >"$work/dump.json" ||
  fail "korvalin-sim --levels Printemps failed"
grep -qF "\"LevelSetPath\":\"$sets/Printemps\"" "$work/dump.json" ||
  fail "the simulator does not play the set: $(head -c 300 "$work/dump.json")"
echo "ok"
