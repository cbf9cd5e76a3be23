# Sourced by the benchmarks that run the real game: `bench_session BUILD WIDTH HEIGHT [FILE...]`
# makes a scratch folder $work with the game, its data files and any FILE copied in, starts a
# virtual X display of WIDTH x HEIGHT ($xvfb is its process) and points HOME at a scratch folder,
# so the player's own preferences stay untouched. `bench_start_game` then starts the game there
# and skips both splashes into the main menu ($game is its process, $window its window). On the
# way out every program started from $work and the X server are ended, and $work is removed.
bench_end() {
    pkill -f "^$work/" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}

bench_session() {
    local build="$1" width="$2" height="$3"
    shift 3
    work="$(mktemp -d)"
    trap bench_end EXIT
    cp "$build/tinselkin" "$build"/Tinselkin*.tkn "$@" "$work/"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$work/display")"
    export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
    export SDL_AUDIODRIVER=dummy
}

bench_start_game() {
    "$work/tinselkin" >/dev/null 2>&1 &
    game=$!
    window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinselkin ' | head -n1)"
    xdotool windowfocus --sync "$window"
    sleep 0.5
    xdotool key space; sleep 0.3; xdotool key space; sleep 2
}
