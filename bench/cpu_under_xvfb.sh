#!/usr/bin/env bash
# How much processor time the running game takes, in a real X window without a GPU.
#   bench/cpu_under_xvfb.sh [build dir] [width] [height] [seconds]
# Starts Xvfb at the given size, runs the game from a copy, skips the splashes into the main
# menu (the board with snow behind the dimmed menu), and reads the game's user and system time
# from /proc over the measuring window. Prints the share of one core.
set -euo pipefail
build="${1:-build}"
width="${2:-1920}"
height="${3:-1080}"
seconds="${4:-10}"

work="$(mktemp -d)"
cleanup() {
    [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp "$build/tinselkin" "$build/TinselkinData.tkn" "$work/"
[ -f "$build/TinselkinCursor.tkn" ] && cp "$build/TinselkinCursor.tkn" "$work/"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

"$work/tinselkin" >/dev/null 2>&1 &
game=$!
window="$(timeout 20 xdotool search --sync --name '^Tinselkin ' | head -n1)"
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key space; sleep 0.3; xdotool key space; sleep 2

ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
echo "main menu over the board at ${width}x${height}: $(( (after - before) * 100 / (hz * seconds) ))% of one core over ${seconds}s"
xdotool key Escape
wait "$game" || true
game=""
