#!/usr/bin/env bash
# korvalin-levels as a level author runs it: the default levels are clean, a faulty level is
# reported with its lines and exit status 1, and render draws a level without the game. The
# findings in French, the game's own language, and in English, word for word as they were.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
levels="$KORVALIN_TOOLS_DIR/korvalin-levels"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Most checks below read the English words; the locale is the machine's, so ask for them.
en() { "$levels" "$1" --lang en "${@:2}"; }

en check "$KORVALIN_PROGRAM_DIR"/niveaux/* >"$work/default.txt" ||
  fail "the default levels have faults: $(grep -v ': ok,' "$work/default.txt")"
[ "$(grep -c ': ok,' "$work/default.txt")" = 27 ] || fail "not every default level was checked"

# An edited copy of the pack: a level with an overlap, a brick in the wall and a missing picture.
make_pack "$work/pack"
rm "$work/pack/niveaux"
mkdir "$work/pack/niveaux"
printf 'absent.bmp\r\nmusiques\\piste1.ogg\r\n100\r\n40\r\n7\r\n120\r\n50\r\n3\r\n5\r\n40\r\n1\r\n' \
  >"$work/pack/niveaux/niv00001.bri"
printf '110\r\n50\r\nA\r\n' >"$work/pack/niveaux/mes00001.niv"
status=0
# Given through its message file: the level is read with it, as the game reads them.
en check "$work/pack/niveaux/mes00001.niv" >"$work/faulty.txt" || status=$?
[ "$status" = 1 ] || fail "a faulty level gave status $status"
level="$work/pack/niveaux/niv00001.bri"
for want in \
  "$level:1: background picture fonds/absent.bmp not found" \
  "$work/pack/niveaux/mes00001.niv:4: missing letter x line of brick 2: the game would stop here"; do
  grep -qF "$want" "$work/faulty.txt" || fail "no \"$want\" in: $(cat "$work/faulty.txt")"
done
printf 'nebuleuse.bmp\r\nmusiques\\piste1.ogg\r\n100\r\n40\r\n7\r\n120\r\n50\r\n3\r\n5\r\n40\r\n1\r\n' \
  >"$level"
rm "$work/pack/niveaux/mes00001.niv"
status=0
en check "$level" >"$work/faulty.txt" || status=$?
[ "$status" = 1 ] || fail "overlapping bricks gave status $status"
grep -qF "$level:6: brick 2 overlaps brick 1 (line 3)" "$work/faulty.txt" &&
  grep -qF "$level:9: brick 3 at (5, 40) is outside the walls" "$work/faulty.txt" ||
  fail "the overlap or the wall not reported: $(cat "$work/faulty.txt")"
# The same findings in the editor's French when asked; a language it does not know: one line.
quiet="$work/pack/niveaux/niv00002.bri"
printf 'nebuleuse.bmp\r\n\r\n100\r\n40\r\n7\r\n' >"$quiet"
"$levels" check --lang fr "$level" "$quiet" >"$work/french.txt" || true
grep -qF "$level:6: la brique 2 chevauche la brique 1 (ligne 3)" "$work/french.txt" &&
  grep -qF "$quiet:2: remarque : pas de musique" "$work/french.txt" ||
  fail "the French findings: $(cat "$work/french.txt")"
rm "$quiet"
status=0
"$levels" check --lang xx "$level" >/dev/null 2>"$work/lang.txt" || status=$?
[ "$status" = 2 ] && [ "$(wc -l <"$work/lang.txt")" = 1 ] ||
  fail "--lang xx gave status $status: $(cat "$work/lang.txt")"

"$levels" render "$level" "$work/level.png" || fail "render failed"
[ "$(identify -format '%m %wx%h' "$work/level.png")" = "PNG 800x600" ] || fail "render size"

# A level set of the player's holds its levels alone: the game's pictures and music count.
mkdir -p "$work/set/niveaux"
printf 'nebuleuse.bmp\r\nmusiques\\piste1.ogg\r\n100\r\n40\r\n7\r\n' >"$work/set/niveaux/niv00001.bri"
en check "$work/set/niveaux/niv00001.bri" >"$work/set.txt" ||
  fail "a set's level using the game's picture and music: $(cat "$work/set.txt")"
"$levels" render "$work/set/niveaux/niv00001.bri" "$work/set.png" || fail "render of a set's level"
printf 'absente.bmp\r\n\r\n100\r\n40\r\n7\r\n' >"$work/set/niveaux/niv00001.bri"
status=0
en check "$work/set/niveaux/niv00001.bri" >"$work/set.txt" || status=$?
[ "$status" = 1 ] && grep -qF "fonds/absente.bmp not found" "$work/set.txt" ||
  fail "a set's missing picture: $status $(cat "$work/set.txt")"

status=0
"$levels" frobnicate 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "an unknown command gave status $status"
status=0
en check "$work/none.bri" >"$work/none.txt" || status=$?
[ "$status" = 1 ] && grep -q "no such file" "$work/none.txt" || fail "a missing file: $status"
# Every kind of finding, and the lines around them, in each language: French where the locale
# names no catalogue (C), English where it does or --lang asks; French as it always was.
words="$KORVALIN_FIXTURES/level_words"
files=(niveaux/niv00001.bri niveaux/mes00002.niv niveaux/niv00003.bri niveaux/niv00004.bri
  niveaux/niv00005.bri niveaux/niv00006.bri niveaux/niv00007.bri niveaux/niv00008.bri
  niveaux/niv9.bri niveaux/niv00010.bri niveaux/mes00011.niv niveaux/absent.bri)
check_words() { # LANGUAGE-ASKED LOCALE WANT [OPTION...]
  local language=$1 locale=$2 want=$3
  shift 3
  (cd "$words" && env -u LC_ALL -u LC_MESSAGES LANGUAGE="$language" LANG="$locale" \
    "$levels" check --data "$KORVALIN_PROGRAM_DIR" "$@" "${files[@]}" || true) |
    sed "s|$KORVALIN_PROGRAM_DIR|DATA|g" >"$work/words.txt"
  diff -u "$words/$want" "$work/words.txt" >&2 ||
    fail "the findings for LANGUAGE=$language LANG=$locale $* differ from $want"
}
check_words "" C check.fr.txt
check_words "" fr_FR.UTF-8 check.fr.txt
check_words en_GB:en C.UTF-8 check.en.txt
check_words "" en_US.UTF-8 check.en.txt
check_words en en_GB.UTF-8 check.fr.txt --lang fr
check_words "" C check.en.txt --lang en
# --help follows the language too.
LANGUAGE=en "$levels" --help | grep -q "^Usage: korvalin-levels check" || fail "English --help"
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$levels" --help |
  grep -q "^Utilisation : korvalin-levels check" || fail "French --help"
echo "ok"
