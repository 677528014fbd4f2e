# Helpers for the end-to-end checks: a private X server and a few waits.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# A home of the test's own: the settings, level sets and scores of whoever runs the tests never
# change what a test sees, and a test never leaves any there. A test may set its own.
E2E_HOME=$(mktemp -d "${TMPDIR:-/tmp}/korvalin-e2e-home.XXXXXX")
export HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_DATA_HOME="$E2E_HOME/.local/share"
export XDG_CACHE_HOME="$E2E_HOME/.cache"

# Stops the given processes, those still running: the programs first, then the X server, or
# the programs may end on their own as the server goes and leave nothing to stop. A cleanup
# never fails the test, which has passed or failed by then.
stop_all() {
  local p
  for p in "$@"; do
    if [ -n "$p" ]; then kill "$p" 2>/dev/null || true; fi
  done
}

# Starts Xvfb on a free display number and exports DISPLAY; stops it when the script ends.
start_x() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$fdfile" 2>/dev/null &
  XVFB_PID=$!
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  [ -s "$fdfile" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

# Mean brightness of a screenshot of the whole screen, 0 to 1.
screen_brightness() {
  import -window root "$1" 2>/dev/null
  convert "$1" -colorspace Gray -format "%[fx:mean]" info:
}

# Waits up to $2 seconds for process $1, a child of this shell, to end; sets EXIT_STATUS to its
# status, or to "timeout" after killing it.
wait_exit() {
  local pid=$1 limit=$2
  for _ in $(seq $((limit * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXIT_STATUS=0
      wait "$pid" || EXIT_STATUS=$?
      return
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  EXIT_STATUS=timeout
}

# A program folder of its own in $1: the built content linked in, so the test may write
# config.txt and Hscore.kvx there.
make_pack() {
  local dir=$1 entry
  mkdir -p "$dir"
  for entry in "$KORVALIN_PROGRAM_DIR"/*/; do
    ln -s "${entry%/}" "$dir/$(basename "$entry")"
  done
  # The game paints colour backgrounds into fonds/temp.bmp: a folder of the copy's own keeps
  # that file out of the program folder.
  rm "$dir/fonds"
  mkdir "$dir/fonds"
  for entry in "$KORVALIN_PROGRAM_DIR"/fonds/*; do
    [ "$(basename "$entry")" = temp.bmp ] || ln -s "$entry" "$dir/fonds/"
  done
}

# The real binaries load desktop libraries (D-Bus, X11) that keep allocations until exit; under
# the sanitizer build only memory errors count for these runs, not those libraries' leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# korvalin-server started with "--listen 127.0.0.1:0" writing its standard error to LOG:
# waits (10 s at most) for its first line and prints the address it names, nothing if none.
server_address() {
  local log=$1
  for _ in $(seq 100); do
    grep -q "^listening on " "$log" 2>/dev/null && break
    sleep 0.1
  done
  head -n1 "$log" | sed -n 's|^listening on \(http://127\.0\.0\.1:[0-9]*\)/$|\1|p'
}
