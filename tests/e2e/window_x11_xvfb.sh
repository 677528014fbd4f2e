#!/usr/bin/env bash
# The window's own way of sending its changes to an X server, read back from a real one: the
# window test that only runs on X, under Xvfb.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
tests=$KORVALIN_BUILD_DIR/tests/korvalin_sim_tests
[ -x "$tests" ] || fail "$tests is not built"
# Built without Xlib, the window leaves sending to SDL: nothing of its own to check.
[[ "$("$tests" --gtest_list_tests --gtest_filter='WindowX11.*')" == *TheServer* ]] || exit 77
start_x 1024x768x24
out=$(SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$tests" --gtest_filter='WindowX11.*' 2>&1) ||
  { echo "$out" >&2; fail "the window test failed on X"; }
[[ "$out" == *"[  PASSED  ] 2 tests"* ]] || { echo "$out" >&2; fail "the X window test did not run"; }
echo "ok: the X server shows what the window sends"
