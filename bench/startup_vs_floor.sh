#!/usr/bin/env bash
# Start-up against the floor, and the game's peak memory in play, in a real X window without a
# GPU (Xvfb, so the software renderer).
#   bench/startup_vs_floor.sh [build dir] [width] [height] [runs]
# The floor (tinselkin-floor) opens the same borderless desktop-sized window on the software
# renderer and presents one screen-sized picture. The floor and the game run by turns, `runs`
# times each after one unmeasured run of each, and each run is timed from starting the process to
# the end of its first present that shows a picture: bench/first_present_stamp.c, preloaded into
# both, writes that moment. Prints both medians and their ratio. Then the game is run once more,
# the splashes skipped and a game dealt, and its peak resident set (VmHWM) read after a few
# seconds of play. Needs a build configured with -DTINSELKIN_TESTS=ON, where tinselkin-floor and
# the stamp library are built beside the benchmarks.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
width="${2:-1920}"
height="${3:-1080}"
runs="${4:-9}"

stamp_library="$build/bench/libtinselkin-first-present.so"
[ -f "$stamp_library" ] || { echo "no $stamp_library: build the target tinselkin-first-present" >&2; exit 1; }
source "$(dirname "$0")/xvfb_session.sh"
bench_session "$build" "$width" "$height" "$build/tinselkin-floor"

# Milliseconds from starting the program to its first picture presented.
first_frame_ms() {
    local stamp="$work/stamp" start shown
    rm -f "$stamp"
    start="${EPOCHREALTIME/./}"
    FIRST_PRESENT_STAMP="$stamp" LD_PRELOAD="$stamp_library" "$@" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 6000); do [ -s "$stamp" ] && break; sleep 0.005; done
    [ -s "$stamp" ] || { echo "no frame from $*" >&2; exit 1; }
    shown="$(cat "$stamp")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=""
    echo $(( (shown / 1000 - start) / 1000 ))
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

first_frame_ms "$work/tinselkin-floor" >/dev/null
first_frame_ms "$work/tinselkin" >/dev/null
: >"$work/floor.ms"
: >"$work/game.ms"
for run in $(seq "$runs"); do
    floor="$(first_frame_ms "$work/tinselkin-floor")"
    game="$(first_frame_ms "$work/tinselkin")"
    echo "run $run: floor $floor ms, game $game ms"
    echo "$floor" >>"$work/floor.ms"
    echo "$game" >>"$work/game.ms"
done
floor="$(median <"$work/floor.ms")"
game="$(median <"$work/game.ms")"
echo "start-up at ${width}x${height} over $runs runs each: floor median $floor ms, game median $game ms," \
     "ratio $(awk -v g="$game" -v f="$floor" 'BEGIN {printf "%.2f", g / f}')"

bench_start_game
pid=$game
# Start: the menu's first item sits 190 pixels below the top of the 640-pixel panel.
xdotool mousemove --window "$window" $((width / 2)) $(( (height - 640) / 2 + 190 )) click 1
sleep 1
# Turn two cards, so that their faces are drawn too.
xdotool mousemove --window "$window" $((width / 2 - 80)) $((height / 2)) click 1; sleep 0.5
xdotool mousemove --window "$window" $((width / 2 + 80)) $((height / 2)) click 1; sleep 2
echo "peak memory in play at ${width}x${height}: $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status")" \
     "(now $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status"))"
xdotool key Escape; sleep 0.3; xdotool key Escape
wait "$pid" || true
pid=""
