#!/usr/bin/env bash
# How much processor time the running game takes, in a real X window without a GPU.
#   bench/cpu_under_xvfb.sh [build dir] [width] [height] [seconds]
# Starts Xvfb at the given size, runs the game from a copy, skips the splashes into the main
# menu (the board with snow behind the dimmed menu), then starts a game (the board in play), and
# reads the game's user and system time from /proc over each measuring window. Prints the share
# of one core for each.
set -euo pipefail
build="${1:-build}"
width="${2:-1920}"
height="${3:-1080}"
seconds="${4:-10}"

source "$(dirname "$0")/xvfb_session.sh"
bench_session "$build" "$width" "$height"

bench_start_game

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
measure() {
    local before after xbefore xafter
    before="$(ticks "$game")"; xbefore="$(ticks "$xvfb")"
    sleep "$seconds"
    after="$(ticks "$game")"; xafter="$(ticks "$xvfb")"
    echo "$1 at ${width}x${height}: game $(( (after - before) * 100 / (hz * seconds) ))% of one core," \
         "X server $(( (xafter - xbefore) * 100 / (hz * seconds) ))%, over ${seconds}s"
}
measure "main menu over the board"
# Start: the menu's first item sits 190 pixels below the top of the 640-pixel panel.
xdotool mousemove --window "$window" $((width / 2)) $(( (height - 640) / 2 + 190 )) click 1
sleep 1
measure "board in play"
xdotool key Escape; sleep 0.3; xdotool key Escape
wait "$game" || true
game=""
