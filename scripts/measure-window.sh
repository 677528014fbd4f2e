#!/usr/bin/env bash
# The real game in a private X server (Xvfb, 1024 x 768 x 24, no GPU), as a player runs it,
# several runs, each figure as minimum / median / maximum:
#   - time from launch to the menu window on the screen, and the menu's idle CPU (10 s);
#   - the game process's CPU (all its threads, from /proc) per pass while the computer plays at
#     60 passes per second, full screen on level 1, full screen on a busy late level (level 22,
#     played as a one-level set) and in an 800 x 600 window; the X server's share alongside, and
#     the part of it SDL's audio thread takes (the level music's decoding, the mixing);
#   - peak resident memory in the menu, in play (counted afresh from "Jouer" on), and over the
#     whole run (the larger of the two);
#   - beside them, when it is installed (Debian's lbreakout2), another game's launch timed the
#     same way, in turn with the builds: LBreakout2 in its window, with a fresh home each time
#     as a player has it after a first run;
#   - the floor: the CPU per pass of a program that does nothing but wake 60 times a second
#     (korvalin-pace-floor), measured in each run, since on a virtual machine that moves too;
#     and an empty pass: the same program playing level 1's music and sending one box to the
#     X server at each pass, the least a pass in play can cost (what the game costs above it
#     is its own work).
#
#   scripts/measure-window.sh [-r RUNS] [-s SECONDS] [BINARY...]
#     RUNS of each (default 5), SECONDS of play per figure (default 15); each BINARY in turn,
#     run by run, so that builds compared side by side share the machine's moments (default:
#     this checkout's release build, built first).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
seconds=15
while getopts "r:s:" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    s) seconds=$OPTARG ;;
    *) echo "usage: scripts/measure-window.sh [-r RUNS] [-s SECONDS] [BINARY...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
bins=("$@")
cmake --preset release >/dev/null
if [ ${#bins[@]} -eq 0 ]; then
  cmake --build --preset release -j "${JOBS:-2}" --target korvalin korvalin-first-map \
    korvalin-pace-floor >/dev/null
  bins=(build/release/korvalin/korvalin)
else
  cmake --build --preset release -j "${JOBS:-2}" --target korvalin-first-map korvalin-pace-floor \
    >/dev/null
fi
mapper=$PWD/build/release/tools/measure/korvalin-first-map
floor=$PWD/build/release/tools/measure/korvalin-pace-floor
# The game runs as a player would: never as root, whom Xlib denies a compose cache of their own.
as_player=()
if [ "$(id -u)" = 0 ]; then as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi

work=$(mktemp -d)
fdfile=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb=$!
game=
peer_pid=
cleanup() {
  if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
  if [ -n "$peer_pid" ]; then kill "$peer_pid" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
for _ in $(seq 200); do [ -s "$fdfile" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$fdfile")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Nanoseconds on the CPU of every living thread of a process: clock ticks (10 ms) are too
# coarse for the idle menu's few milliseconds and for a pass's fraction of one.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f\n", t }'; }
# The same for SDL's audio thread alone (SDLAudioP2 and the like).
audio_ns() {
  local t sum=0
  for t in /proc/"$1"/task/*; do
    case "$(cat "$t/comm" 2>/dev/null)" in
      SDLAudio*) sum=$((sum + $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0))) ;;
    esac
  done
  echo "$sum"
}
now_ns() { date +%s%N; }
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
record() { echo "$1 $2" >>"$work/figures.$3"; }

# wait_for_map FILE PID: until the mapper has written its line (20 s at most) or has ended.
wait_for_map() {
  for _ in $(seq 400); do
    [ -s "$1" ] && break
    kill -0 "$2" 2>/dev/null || break
    sleep 0.05
  done
}

# One game: launch, the menu, "Jouer", then SECONDS of the computer playing.
#   play BIN-INDEX KIND [OPTIONS...]    KIND names the figures (level1, late, window)
play() {
  local i=$1 kind=$2
  shift 2
  local bin=${bins[$i]} pack=$work/pack.$i home=$work/home.$i
  rm -f "$pack/config.txt" "$pack/settings"
  printf 'Mesure\r\n' >"$pack/config.txt"
  local shown first title runner menu_peak=0
  # The launch is timed by the X server's notice of the first window mapped, with nothing
  # polling meanwhile; the player's caches (fonts, compose table) are kept from run to run.
  : >"$work/map.txt"
  "$mapper" "${as_player[@]}" env HOME="$home" XDG_CACHE_HOME="$home/cache" \
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    "$bin" --data "$pack" "$@" >"$work/map.txt" 2>"$work/out.txt" &
  runner=$!
  game=
  wait_for_map "$work/map.txt" "$runner"
  read -r shown game <"$work/map.txt" || true
  first=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n1 || true)
  if [ -z "$game" ] || [ -z "$first" ]; then
    echo "no window appeared: $bin (tried again)" >&2
    cat "$work/out.txt" >&2
    kill "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    game=
    return 1
  fi
  record menu_shown_ms "$shown" "$i"
  title=$(xdotool getwindowname "$first")
  if [ "$title" != "Korvalin" ]; then
    sleep 1
    if [ "$kind" = level1 ]; then
      local t0 t1
      t0=$(run_ns "$game"); sleep 10; t1=$(run_ns "$game")
      record menu_idle_pct "$(awk -v t="$((t1 - t0))" 'BEGIN { printf "%.3f", 100 * t / 1e9 / 10 }')" "$i"
    fi
    # The menu's peak memory, then the peak counted afresh from "Jouer" on: memory in play.
    menu_peak=$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status")
    record menu_rss_peak_mb "$menu_peak" "$i"
    echo 5 >"/proc/$game/clear_refs"
    xdotool key Return
  fi
  for _ in $(seq 200); do [ -n "$(visible '^Korvalin$')" ] && break; sleep 0.05; done
  [ -n "$(visible '^Korvalin$')" ] || { echo "the game window did not appear" >&2; exit 1; }
  # Start screen (2 s) and the first level's loading (2 s), then the computer plays (F2).
  sleep 5
  xdotool key F2
  sleep 3
  kill -0 "$game" 2>/dev/null || { cat "$work/out.txt" >&2; exit 1; }
  local g0 x0 w0 g1 x1 w1
  # CPU time of every thread in nanoseconds (clock ticks are 10 ms: too coarse here).
  g0=$(run_ns "$game"); x0=$(run_ns "$xvfb"); a0=$(audio_ns "$game"); w0=$(now_ns)
  sleep "$seconds"
  g1=$(run_ns "$game"); x1=$(run_ns "$xvfb"); a1=$(audio_ns "$game"); w1=$(now_ns)
  # Per pass at the game's 60 passes per second.
  awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v a="$((a1 - a0))" -v ns="$((w1 - w0))" 'BEGIN {
      s = ns / 1e9
      printf "%.4f %.2f %.2f %.4f\n", 1000 * g / 1e9 / (s * 60), 100 * g / 1e9 / s, 100 * x / 1e9 / s,
        1000 * a / 1e9 / (s * 60)
    }' | {
    read -r ms pct xpct audio
    record "${kind}_ms_per_pass" "$ms" "$i"
    record "${kind}_audio_ms_per_pass" "$audio" "$i"
    record "${kind}_game_pct" "$pct" "$i"
    record "${kind}_xserver_pct" "$xpct" "$i"
  }
  local peak
  peak=$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status")
  record "${kind}_rss_peak_mb" "$peak" "$i"
  # The whole run's peak: the menu's, or play's counted afresh from "Jouer" on.
  record "${kind}_whole_rss_peak_mb" "$(awk -v a="$menu_peak" -v b="$peak" 'BEGIN { print (a > b ? a : b) }')" "$i"
  xdotool key Escape
  for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill "$game" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  game=
}

# The other game, when installed: its launch to its window, timed by the same X server notice.
peer=$(command -v lbreakout2 || true)
if [ -z "$peer" ] && [ -x /usr/games/lbreakout2 ]; then peer=/usr/games/lbreakout2; fi
# peer_launch HOME: starts it with that home, records its launch, stops it.
peer_launch() {
  local home=$1 shown
  : >"$work/peer-map.txt"
  # It talks on standard output: that goes elsewhere, the mapper's line alone to the file.
  "$mapper" "${as_player[@]}" env HOME="$home" sh -c 'exec "$0" >/dev/null 2>&1' "$peer" \
    >"$work/peer-map.txt" 2>/dev/null &
  local runner=$!
  wait_for_map "$work/peer-map.txt" "$runner"
  read -r shown peer_pid <"$work/peer-map.txt" || true
  # Its first screen drawn, its configuration written, before it goes.
  sleep 1
  if [ -n "$peer_pid" ]; then kill "$peer_pid" 2>/dev/null || true; fi
  wait "$runner" 2>/dev/null || true
  peer_pid=
  [ -n "$shown" ] && echo "$shown"
}
if [ -n "$peer" ]; then
  # A first run makes the home a player keeps (its folder and configuration, in a window by
  # default); each timed run starts from a fresh copy of it.
  mkdir -p "$work/peer-first"
  if [ ${#as_player[@]} -gt 0 ]; then chown nobody "$work/peer-first"; fi
  peer_launch "$work/peer-first" >/dev/null || true
fi

for i in "${!bins[@]}"; do
  # A program folder of its own: the content linked in, a saved name so "Jouer" is ready,
  # and a one-level set holding the busy level 22.
  content=$(cd "$(dirname "${bins[$i]}")" && pwd)
  pack=$work/pack.$i
  mkdir -p "$pack" "$work/late/niveaux" "$work/home.$i"
  if [ ${#as_player[@]} -gt 0 ]; then chown nobody "$work/home.$i"; fi
  for entry in "$content"/*/; do ln -s "${entry%/}" "$pack/$(basename "$entry")"; done
  cp "$content/niveaux/niv00022.bri" "$work/late/niveaux/niv00001.bri"
done
music=$(cd "$(dirname "${bins[0]}")" && pwd)/musiques/piste1.ogg
for run in $(seq "$runs"); do
  # What waking 60 times a second costs alone at this moment: no pass can cost less.
  echo "floor_ms_per_pass $("${as_player[@]}" "$floor" "$seconds")" >>"$work/figures.floor"
  # And an empty pass in play: the same wake, level 1's music playing through the game's own
  # decoder, one question to the X server and one box sent to it.
  echo "empty_pass_ms_per_pass $("${as_player[@]}" "$floor" "$seconds" --music "$music" --send)" \
    >>"$work/figures.floor"
  for i in "${!bins[@]}"; do
    echo "run $run of $runs: ${bins[$i]} (load average $(cut -d' ' -f1-3 /proc/loadavg))" >&2
    play "$i" level1 || play "$i" level1
    play "$i" late --levels "$work/late" || play "$i" late --levels "$work/late"
    play "$i" window --windowed || play "$i" window --windowed
  done
  if [ -n "$peer" ]; then
    echo "run $run of $runs: $peer" >&2
    # As many launches as each build has (three a run), so the extremes compare.
    for _ in 1 2 3; do
      rm -rf "$work/peer-home"
      cp -a "$work/peer-first" "$work/peer-home"
      if shown=$(peer_launch "$work/peer-home"); then
        record window_shown_ms "$shown" peer
      else
        echo "no window appeared: $peer" >&2
      fi
    done
  fi
done

echo "Xvfb 1024x768x24, $runs runs of ${seconds} s, load average now $(cut -d' ' -f1-3 /proc/loadavg)"
groups=(floor "${!bins[@]}")
if [ -s "$work/figures.peer" ]; then groups+=(peer); fi
for i in "${groups[@]}"; do
  if [ "$i" = peer ]; then
    echo "$peer (the other game, in its window; fresh home each run): minimum / median / maximum"
  elif [ "$i" = floor ]; then
    echo "no game: a program that only wakes 60 times a second (floor), and one that also plays"
    echo "the music and sends a box per pass (empty_pass): minimum / median / maximum"
  else
    echo "${bins[$i]}: minimum / median / maximum"
  fi
  awk '{ v[$1] = v[$1] " " $2 }
       END {
         for (k in v) {
           n = split(substr(v[k], 2), a, " ")
           for (x = 1; x <= n; x++) for (y = x + 1; y <= n; y++) if (a[y] < a[x]) { t = a[x]; a[x] = a[y]; a[y] = t }
           med = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
           printf "  %-24s %10s %10s %10s\n", k, a[1], med, a[n]
         }
       }' "$work/figures.$i" | sort
done
