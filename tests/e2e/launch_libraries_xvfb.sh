#!/usr/bin/env bash
# What the game loads at its start: neither libcurl (online play is off until a server is
# named) nor SDL_mixer with its decoders, opened for the sound device once the menu is up.
# The menu's intro then plays through them; libcurl stays out for an offline player.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
game=$KORVALIN_PROGRAM_DIR/korvalin
work=$(mktemp -d)
pid=
trap 'stop_all "$pid"; kill "${XVFB_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The loader's own list of the libraries it starts before main.
started=$(LD_DEBUG=libs "$game" --version 2>&1 >/dev/null | grep "calling init" || true)
[[ "$started" == *libSDL2-2.0* ]] || fail "no list of the libraries started: $started"
for lib in libcurl libSDL2_mixer libvorbisfile; do
  [[ "$started" != *"$lib"* ]] || fail "$lib is loaded before the menu window"
done

start_x 1024x768x24
trap 'stop_all "$pid"; kill "$XVFB_PID" 2>/dev/null || true; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
make_pack "$work/pack"
"$game" --data "$work/pack" 2>"$work/err" &
pid=$!
# The intro starts a tick after the menu shows: the sound device, and SDL_mixer, come then.
for _ in $(seq 100); do
  grep -q libSDL2_mixer "/proc/$pid/maps" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended: $(cat "$work/err")"
  sleep 0.1
done
grep -q libSDL2_mixer "/proc/$pid/maps" || fail "SDL_mixer never opened for the menu's music"
grep -q libvorbisfile "/proc/$pid/maps" || fail "libvorbisfile not opened with SDL_mixer"
! grep -q libcurl "/proc/$pid/maps" || fail "libcurl loaded by an offline game"
grep -q "runs silent" "$work/err" && fail "no sound: $(cat "$work/err")"
echo "ok: libcurl and SDL_mixer wait until they are needed"
