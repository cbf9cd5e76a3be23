#!/usr/bin/env bash
# How long a player waits for the game: from starting the process to its window showing the
# first frame, in a real X window without a GPU (Xvfb, so the software renderer).
#   bench/startup_under_xvfb.sh [build dir] [width] [height] [runs]
set -euo pipefail
build="${1:-build}"
width="${2:-1920}"
height="${3:-1080}"
runs="${4:-5}"

work="$(mktemp -d)"
cleanup() {
    pkill -f "$work/tinselkin" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$build/tinselkin" "$build"/Tinselkin*.tkn "$work/"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
# A first run in a scratch home: the player's own preferences stay untouched.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
export SDL_AUDIODRIVER=dummy

for run in $(seq "$runs"); do
    start=$(date +%s%N)
    "$work/tinselkin" >/dev/null 2>&1 &
    game=$!
    # The window is shown only once every picture and text is ready, just before the first frame.
    until xdotool search --onlyvisible --name '^Tinselkin ' >/dev/null 2>&1; do sleep 0.005; done
    shown=$(date +%s%N)
    echo "run $run at ${width}x${height}: $(( (shown - start) / 1000000 )) ms to the window"
    kill "$game"; wait "$game" 2>/dev/null || true
done
