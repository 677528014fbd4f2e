#!/usr/bin/env bash
# korvalin-levels publish and get against a real korvalin-server on loopback, as a level
# author runs them: no server → a clear message; a fault stops the publish; a published set
# comes back byte for byte into another player's sets; --help and the manual page name the
# same commands.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
levels="$KORVALIN_TOOLS_DIR/korvalin-levels"
server="$KORVALIN_TOOLS_DIR/korvalin-server"
[ -x "$server" ] || { echo "no korvalin-server in this build"; exit 77; }
work=$(mktemp -d)
pid=
trap 'stop_all "$pid"; rm -rf "$work"' EXIT
# The lines read below are the English ones, whatever the machine's locale.
unset LC_ALL LC_MESSAGES
export LANGUAGE=en LANG=C.UTF-8

# The manual page's synopsis and --help's usage name the same commands.
help_commands=$("$levels" --help | sed -n 's/^ *\(Usage: \)\{0,1\}korvalin-levels \([a-z]*\) .*/\2/p' | sort)
man_commands=$(sed -n 's/^\.B korvalin\\-levels \([a-z]*\)$/\1/p' "$here/../../dist/man/korvalin-levels.6" | sort)
[ -n "$help_commands" ] && [ "$help_commands" = "$man_commands" ] ||
  fail "--help names [$help_commands], the manual page [$man_commands]"

# Author: a player's set of two levels and a message, in a home of its own.
export XDG_CONFIG_HOME="$work/author/config" XDG_DATA_HOME="$work/author/data"
set_dir="$XDG_DATA_HOME/korvalin/sets/Grottes"
mkdir -p "$set_dir/niveaux"
printf 'nebuleuse.bmp\r\n\r\n100\r\n40\r\n7\r\n' >"$set_dir/niveaux/niv00001.bri"
printf '0\r\n\r\n200\r\n80\r\n3\r\n' >"$set_dir/niveaux/niv00002.bri"
printf '110\r\n50\r\nA\r\n' >"$set_dir/niveaux/mes00001.niv"

status=0
"$levels" publish Grottes >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" = 1 ] && grep -q -- "--server" "$work/err.txt" && grep -q "server=" "$work/err.txt" ||
  fail "no server gave $status: $(cat "$work/err.txt")"

"$server" --listen 127.0.0.1:0 --data "$KORVALIN_PROGRAM_DIR" --state "$work/state" \
  --workers 1 2>"$work/log.txt" &
pid=$!
base=$(server_address "$work/log.txt")
[ -n "$base" ] || fail "no address on the first line: $(cat "$work/log.txt")"
mkdir -p "$XDG_CONFIG_HOME/korvalin"
printf 'server=%s/\n' "$base" >"$XDG_CONFIG_HOME/korvalin/settings"

# A level the game would refuse: printed with its line, nothing sent.
cp "$set_dir/niveaux/niv00002.bri" "$work/good2.bri"
printf 'absente.bmp\r\n\r\n200\r\n80\r\n3\r\n' >"$set_dir/niveaux/niv00002.bri"
status=0
"$levels" publish Grottes >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" = 1 ] && grep -q "^niv00002.bri:1: .*absente.bmp" "$work/out.txt" ||
  fail "a fault gave $status: $(cat "$work/out.txt" "$work/err.txt")"
[ "$(curl -sf "$base/api/sets")" = '{"sets":[]}' ] || fail "a faulty set reached the server"
# In French, the set and the game named in French too.
"$levels" publish --lang fr Grottes >"$work/out.txt" 2>"$work/err.txt" || true
grep -qx "niv00002.bri:1: image de fond fonds/absente.bmp introuvable dans l'ensemble ou le jeu : le jeu s'arrêterait ici" \
  "$work/out.txt" || fail "the French fault: $(cat "$work/out.txt" "$work/err.txt")"
cp "$work/good2.bri" "$set_dir/niveaux/niv00002.bri"

"$levels" publish Grottes >"$work/out.txt" 2>"$work/err.txt" ||
  fail "publish: $(cat "$work/out.txt" "$work/err.txt")"
id=$(sed -n 's/^id: \([0-9a-f]\{16\}\)$/\1/p' "$work/out.txt")
[ -n "$id" ] && grep -qx "page: $base/sets/$id" "$work/out.txt" ||
  fail "no id or page: $(cat "$work/out.txt")"
key=$(cat "$XDG_CONFIG_HOME/korvalin/player-key")
grep -q -- "$key" "$work/out.txt" "$work/err.txt" "$work/log.txt" && fail "the key was shown"

# Another player fetches it: the same files, where --levels finds it by name.
export XDG_CONFIG_HOME="$work/player/config" XDG_DATA_HOME="$work/player/data"
"$levels" get "$id" --server "$base" >"$work/out.txt" 2>"$work/err.txt" ||
  fail "get: $(cat "$work/out.txt" "$work/err.txt")"
got="$XDG_DATA_HOME/korvalin/sets/Grottes"
diff -r "$set_dir" "$got" >/dev/null || fail "not the same files: $(diff -r "$set_dir" "$got")"
grep -q 'korvalin --levels "Grottes"' "$work/out.txt" || fail "how to play it: $(cat "$work/out.txt")"
"$levels" get "$id" --server "$base" >"$work/out.txt" 2>&1 && grep -q "already installed" "$work/out.txt" ||
  fail "a second get: $(cat "$work/out.txt")"
status=0
"$levels" get 0123456789abcdef --server "$base" >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" = 1 ] && grep -q "no such set" "$work/err.txt" || fail "an unknown id gave $status"
[ "$(ls -A "$XDG_DATA_HOME/korvalin/sets")" = Grottes ] || fail "left behind: $(ls -A "$XDG_DATA_HOME/korvalin/sets")"
echo "ok"
