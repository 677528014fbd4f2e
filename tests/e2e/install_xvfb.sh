#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the binary, its content, the menu entry, the icons and
# the software-centre description land where the desktop looks for them, the level editor's
# beside the game's. The installed game,
# started by its menu entry with a fresh home, keeps the player's name in the player's data
# folder, writes nothing in its own folders, and Alt+Enter switches it to a window and back.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"

build=$(cd "$KORVALIN_PROGRAM_DIR/.." && pwd)
work=$(mktemp -d)
prefix="$work/prefix"
id=io.github.korvalin.Korvalin

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(tail -n3 "$work/install.log")"

[ -x "$prefix/bin/korvalin" ] || fail "no bin/korvalin"
[ -x "$prefix/bin/korvalin-levels" ] || fail "no bin/korvalin-levels"
[ -x "$prefix/bin/korvalin-editor" ] || fail "no bin/korvalin-editor"
[ ! -e "$prefix/share/korvalin/korvalin-editor" ] || fail "the editor was copied with the content"
[ -f "$prefix/share/korvalin/niveaux/niv00001.bri" ] || fail "no content in share/korvalin"
[ ! -e "$prefix/share/korvalin/korvalin" ] || fail "the binary was copied with the content"
leftovers=$(find "$prefix/share/korvalin" -iname config.txt -o -iname hscore.kvx -o -iname temp.bmp)
[ -z "$leftovers" ] || fail "files of a player installed: $leftovers"
for size in 16 32 48 64 128 256; do
  for name in korvalin korvalin-editor; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$name.png"
    [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x${size}" ] ||
      fail "icon $icon is not a ${size}x${size} PNG"
  done
done
cmp -s "$prefix/share/icons/hicolor/64x64/apps/korvalin.png" \
  "$prefix/share/icons/hicolor/64x64/apps/korvalin-editor.png" &&
  fail "the editor has the game's icon"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] && [ -f "$metainfo" ] || fail "no menu entry or metainfo"
grep -qx "Icon=korvalin" "$desktop" || fail "the menu entry names another icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the menu entry does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "the metainfo does not validate: $(cat "$work/appstream.log")"
fi

desktop_ed="$prefix/share/applications/$id.Editor.desktop"
metainfo_ed="$prefix/share/metainfo/$id.Editor.metainfo.xml"
[ -f "$desktop_ed" ] && [ -f "$metainfo_ed" ] || fail "no menu entry or metainfo for the editor"
grep -qx "Icon=korvalin-editor" "$desktop_ed" || fail "the editor's entry names another icon"
grep -qx "Exec=$prefix/bin/korvalin-editor" "$desktop_ed" ||
  fail "the editor's entry runs $(grep Exec= "$desktop_ed")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop_ed" || fail "the editor's menu entry does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo_ed" >"$work/appstream.log" 2>&1 ||
    fail "the editor's metainfo does not validate: $(cat "$work/appstream.log")"
fi
[ "$("$prefix/bin/korvalin-editor" --version)" = "korvalin-editor 1.0" ] || fail "editor --version"
# Both languages: the menu entries and the metainfo in French beside English, the manual pages
# where man looks for each, the English catalogue where gettext looks.
for f in "$desktop" "$desktop_ed"; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key=" "$f" && grep -q "^$key\[fr\]=" "$f" || fail "$f: no $key and $key[fr]"
  done
done
for f in "$metainfo" "$metainfo_ed"; do
  grep -q '<summary xml:lang="fr">' "$f" && grep -q '<p xml:lang="fr">' "$f" ||
    fail "$f: no French summary or description"
done
for page in korvalin korvalin-levels korvalin-editor; do
  for folder in man6 fr/man6; do
    [ -f "$prefix/share/man/$folder/$page.6.gz" ] || fail "no $folder/$page.6.gz"
  done
done
[ -f "$prefix/share/locale/en/LC_MESSAGES/korvalin.mo" ] || fail "no English catalogue installed"

[ "$("$prefix/bin/korvalin" --version)" = "korvalin 1.0" ] || fail "--version"
status=0
LANGUAGE=en "$prefix/bin/korvalin" --windowd 2>"$work/err" || status=$?
[ "$status" = 2 ] &&
  grep -qx "korvalin: unknown option --windowd (try korvalin --help)" "$work/err" ||
  fail "a mistyped option in English: status $status, $(cat "$work/err")"
# In French from the first line, the installed catalogue read before the options' mistakes.
status=0
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$prefix/bin/korvalin" --windowd 2>"$work/err" ||
  status=$?
[ "$status" = 2 ] && grep -qx "korvalin: option inconnue --windowd (essayez korvalin --help)" \
  "$work/err" || fail "a mistyped option in French: status $status, $(cat "$work/err")"

# The command of the menu entry, as a desktop launches it.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "$prefix/bin/korvalin" ] || fail "the menu entry runs $exec_line"

start_x 1024x768x24
game=""
trap 'stop_all "$game" "$XVFB_PID"; rm -rf "$work"' EXIT
home="$work/home"
mkdir "$home"
touch "$work/stamp"
sleep 1  # files written from now on are newer than the stamp, on any file system
env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" SDL_AUDIODRIVER=dummy $exec_line \
  >"$work/out" 2>"$work/err" &
game=$!

timeout 20 xdotool search --sync --onlyvisible --name '^Visual Korvalin$' >/dev/null ||
  fail "the menu window did not open: $(cat "$work/err")"
sleep 0.5
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "Ann Lee"
sleep 0.3
xdotool key Return
timeout 20 xdotool search --sync --onlyvisible --name '^Korvalin$' >/dev/null ||
  fail "the game window did not open: $(cat "$work/err")"

printf 'Ann Lee\r\n' | cmp -s - "$home/.local/share/korvalin/config.txt" ||
  fail "the name is not in ~/.local/share/korvalin/config.txt: $(find "$home" -type f)"

# The window is looked up again each time: switching may give it a new X window.
geometry() {
  xdotool search --onlyvisible --name '^Korvalin$' getwindowgeometry %@ | sed -n 's/.*Geometry: //p'
}
# Keys wait while the game waits (its start screen, a level loading): give it a few seconds.
wait_geometry() {
  for _ in $(seq 50); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
[ "$(geometry)" = "1024x768" ] || fail "full screen is $(geometry)"
sleep 5  # the start screen and the first level
xdotool key alt+Return
wait_geometry 800x600 || fail "Alt+Enter gave a window of $(geometry)"
sleep 0.5
b=$(screen_brightness "$work/windowed.png")
awk -v b="$b" 'BEGIN { exit !(b > 0.02) }' || fail "the window is black"
xdotool key alt+Return
wait_geometry 1024x768 || fail "Alt+Enter back gave $(geometry)"
kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$work/err")"

xdotool key Escape
wait_exit "$game" 10
game=""
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the game wrote on standard error: $(cat "$work/err")"
written=$(find "$prefix" -newer "$work/stamp")
[ -z "$written" ] || fail "the installed folders were written: $written"
echo "ok"
