#!/usr/bin/env bash
# korvalin and korvalin-editor on the terminal: --help and a mistyped option in French where no
# locale asks for English, in English where one does (or --lang en), each help listing the same
# options in both languages.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
french() { env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$@"; }
options() { grep -o '^  --[a-z-]*' | sort; }

for program in korvalin korvalin-editor; do
  binary="$KORVALIN_PROGRAM_DIR/$program"
  french "$binary" --help >"$E2E_HOME/fr.txt" || fail "$program --help in French"
  LANGUAGE=en "$binary" --help >"$E2E_HOME/en.txt" || fail "$program --help in English"
  head -1 "$E2E_HOME/fr.txt" | grep -q "^Utilisation : $program " ||
    fail "$program --help in French: $(head -1 "$E2E_HOME/fr.txt")"
  head -1 "$E2E_HOME/en.txt" | grep -q "^Usage: $program " ||
    fail "$program --help in English: $(head -1 "$E2E_HOME/en.txt")"
  french "$binary" --lang en --help | cmp -s - "$E2E_HOME/en.txt" ||
    fail "$program --lang en --help is not the English help"
  [ "$(options <"$E2E_HOME/fr.txt")" = "$(options <"$E2E_HOME/en.txt")" ] ||
    fail "$program: the two helps list different options"
  [ "$(options <"$E2E_HOME/fr.txt" | wc -l)" -ge 6 ] || fail "$program: too few options"

  status=0
  french "$binary" --bogus 2>"$E2E_HOME/err" || status=$?
  [ "$status" = 2 ] &&
    grep -qx "$program: option inconnue --bogus (essayez $program --help)" "$E2E_HOME/err" ||
    fail "$program --bogus in French: status $status, $(cat "$E2E_HOME/err")"
  status=0
  LANGUAGE=en "$binary" --bogus 2>"$E2E_HOME/err" || status=$?
  [ "$status" = 2 ] &&
    grep -qx "$program: unknown option --bogus (try $program --help)" "$E2E_HOME/err" ||
    fail "$program --bogus in English: status $status, $(cat "$E2E_HOME/err")"
  # A wrong --lang is said in the locale's language, the only one known then.
  status=0
  LANGUAGE=en "$binary" --lang de 2>"$E2E_HOME/err" || status=$?
  [ "$status" = 2 ] &&
    grep -qx "$program: --lang needs fr or en, not \"de\" (try $program --help)" "$E2E_HOME/err" ||
    fail "$program --lang de: status $status, $(cat "$E2E_HOME/err")"
done
echo "ok: --help and a mistyped option in French and in English"
