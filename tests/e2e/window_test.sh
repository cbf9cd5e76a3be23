#!/usr/bin/env bash
# Drives the real game binary from the outside.
#
#   window_test.sh window <tinselkin>      in its own virtual X display: find the window by its
#                                          title, take a screenshot with S, skip both splashes
#                                          and quit from the main menu with Escape
#   window_test.sh play <tinselkin>        start a game from the menu, turn two cards, open the
#                                          menu with a right click, continue, and quit through
#                                          the quit prompt
#   window_test.sh keys <tinselkin>        the keyboard alone: start a game from the main menu,
#                                          turn a wrong pair and a right pair (found by looking at
#                                          the faces, as a player does), Escape to the menu, Return
#                                          to continue, visit the settings, and quit through the
#                                          prompt. TK_E2E_SIZE=WxH plays on another screen size;
#                                          TK_E2E_SHOTS=DIR keeps pictures of the focus ring there
#   window_test.sh close <tinselkin> <tk_close_request>
#                                          with a game in progress, close the window as its close
#                                          button would: the game ends cleanly and keeps its settings
#   window_test.sh settings <tinselkin>    with a game in progress, switch the game screen from
#                                          borderless to a window and back and change the language
#                                          through the settings screen
#   window_test.sh startup <tinselkin>     a first run with /LOG (user folder, log, preferences),
#                                          preferences beside the game naming another language,
#                                          and a missing data archive (the game's own message
#                                          window, on a display without X core fonts: Return)
#   window_test.sh message-window <tinselkin> <tk_close_request>
#                                          the game's own message window: Enter, Escape, a click on
#                                          OK and the close button each dismiss it; a click beside OK
#                                          does not
#   window_test.sh desktop-box <tinselkin> on a display whose fonts SDL's X message box can use,
#                                          the desktop's box is shown, not the game's own
#   window_test.sh no-display <tinselkin>  without any display, SDL left to pick its video driver:
#                                          a message, and a clean exit
#   window_test.sh no-display-x11 <tinselkin>  the same with SDL told to use X
#   window_test.sh signals <tinselkin>     in full screen, SIGTERM, SIGINT and SIGHUP each end the
#                                          game with exit code 0 and its settings saved
#   window_test.sh fallback <tinselkin>    preferences no screen can open with: the game starts
#                                          borderless over the desktop (a giant window at the
#                                          display's size), logs why and saves what worked
#   window_test.sh repaint <tinselkin> <tk_cover_window>
#                                          a window passing over the game in the background
#                                          leaves no trace once it is gone, with either renderer
#   window_test.sh no-sound <tinselkin>    a sound driver that is not there or a device that
#                                          does not open: one message, and the game plays on
#   window_test.sh display-lost <tinselkin> the X server killed under the game, its music turned off
#                                          with M: the game saves its settings and ends
#   window_test.sh closed-pipe <tinselkin> standard output and error into a pipe nobody reads (as
#                                          `tinselkin 2>&1 | true`): without the data archive the
#                                          game's own message window shows and Return ends the game
#                                          with exit code 0; with a sound driver that is not there
#                                          the game plays on
#   window_test.sh eight-bit <tinselkin>  without the data archive on a display of 256 colours:
#                                          the message last on standard error, exit code 0
#   window_test.sh no-language <tinselkin> the language pack missing: the menu in the built-in
#                                          English, New Game with a click deals, Quit and Yes end it
#   window_test.sh information <tinselkin> --help and --version with no display at all: the text
#                                          on standard output, exit code 0, nothing written
#   window_test.sh installed <tinselkin> <tree>
#                                          an installed game, run where it lies in the installed
#                                          tree (a package unpacked, or an install prefix): it
#                                          finds its data there, shows the main menu and quits;
#                                          its files land in the user's folder, none in the tree
#   window_test.sh effects-recorded <tinselkin> <tk_sound_diff>
#                                          the game's sound recorded by SDL's disk driver, once with
#                                          the music alone on the menu and once with a menu choice
#                                          and a card turned: each move's effect is in the recording
#                                          just after it, and nothing else differs
#   window_test.sh family-keys <tinselkin> the 4 x 3 board chosen in the settings and won with the
#                                          keys alone; its best kept for its board
#   window_test.sh family-computer <tinselkin>
#                                          a 6 x 4 game against the hard computer, chosen with the
#                                          mouse: the computer plays its turns by itself and the
#                                          well-done screen shows it the winner
#   window_test.sh photos <tinselkin>      the players' own cards: a set of 24 made-up photos
#                                          chosen in the settings, dealt on the 8 x 6 board and won;
#                                          then a set with broken files in it, which offers only the
#                                          board its pictures fill, deals it and is won, each file
#                                          passed over named in the log
#   window_test.sh continue <tinselkin>    two pairs turned, the game killed, started again:
#                                          Continue is there and brings back the same board
#   window_test.sh wine <folder>           the Windows build (the unpacked zip) under Wine: splash,
#                                          Space to the main menu, New Game deals, S saves a
#                                          screenshot, Escape and Escape quit; the preferences and
#                                          the screenshot land in the Windows application-data
#                                          folder of a player whose name is not ASCII.
#                                          TK_WINE_SHOTS=DIR keeps pictures of the screens there
#   window_test.sh wine-no-data <folder>   the same without its data archive: Windows' message box
#                                          with its caption, dismissed with Return, exit code 0
#   window_test.sh best <tinselkin>        win a game by remembering the cards, see its result
#                                          under the well-done picture, quit; start again and win
#                                          with more moves: the first game's best stays, is shown
#                                          and is kept in its file
#
# The game runs from a copy in a fresh temporary folder, so its screenshots land there and the
# build tree stays untouched. Every process started here is ended on the way out.
#
# Nothing here waits a fixed time for the game: each step waits, with a deadline, for what it
# should bring about to show on the screen or in the files (a card face up or down, a pair gone,
# a screen shown, a window gone, a file written), or for the game to have shown new frames (the
# snow moves in every frame). The deadlines count the game's own frames, or its progress, never
# seconds: a slow or busy machine makes a wait longer, never a step fail (see deadline_start). The
# few fixed pauses left are where nothing visible can change, and each says so. TK_SCREEN_GRAB names tk_screen_grab (screen_grab.cpp), which reads the display
# without any input to the game.
set -uo pipefail

# The virtual screen; the settings case uses a larger one so that a window fits inside it.
kScreenW=1280
kScreenH=720
# The size of the game's screen now (the window's client area, or the whole screen).
game_w=1280
game_h=720
readonly kTitle="Tinselkin 1.0.0.3 - Marrowbeck Interactive (www.marrowbeck.example)"
# How long a step may take, in frames of the game seen on the screen: a step not done after this
# many has failed. A healthy step takes at most about a hundred (a wrong pair stays 80 frames before
# it turns back). Each reading of the screen that finds the snow moved counts one, however many
# frames the game drew in between, so the count is a lower bound on the game's frames and a slow
# game or a busy machine only makes the wait longer in seconds. The waits read the screen a few
# to twenty times a second, so a failed step is told after some 15 s to a minute or two.
readonly kWaitFrames=300
# The last guard behind every wait, in seconds: for the waits that cannot count frames (a splash,
# a message window, the game's start and end, the game in the background, where no snow moves),
# and behind those that can, should the game stop drawing altogether. It fires only where a step
# has already failed, and says so.
readonly kGuardSeconds=180
# Wine starts its own services with the first program in a prefix, and makes the prefix itself:
# on a busy machine far longer than the game's own start.
readonly kWineGuardSeconds=300
# The exact title, as a whole: every character that means something in a regex escaped.
kTitlePattern="^$(printf '%s' "$kTitle" | sed 's/[][\\.^$*+?(){}|]/\\&/g')\$"
readonly kTitlePattern
# The 680 x 640 menu panel sits centred: its top is at (720 - 640) / 2.
readonly kMenuTop=40
window=""
box=""
card_back=0
# The game's screen's top-left corner on the display (a window stands elsewhere).
game_x=0
game_y=0
readonly kScreenGrab="${TK_SCREEN_GRAB:-}"

usage() {
    echo "usage: $0 window|play|keys|settings|startup|desktop-box|no-display|no-display-x11|signals|fallback|no-sound|closed-pipe|display-lost|no-language|eight-bit|best|photos|continue <path to tinselkin>" >&2
    echo "       $0 close|message-window <path to tinselkin> <path to tk_close_request>" >&2
    echo "       $0 repaint <path to tinselkin> <path to tk_cover_window>" >&2
    echo "       $0 effects-recorded <path to tinselkin> <path to tk_sound_diff>" >&2
    echo "       $0 information <path to tinselkin>" >&2
    echo "       $0 installed <path to the installed tinselkin> <the installed tree>" >&2
    echo "       $0 wine|wine-no-data <the unpacked Windows build>" >&2
    exit 2
}

[ $# -eq 2 ] || { [ $# -eq 3 ] && [[ "$1" =~ ^(close|message-window|repaint|installed|effects-recorded)$ ]]; } || usage
readonly kCase="$1"
readonly kGameSource="$2"
readonly kCloseRequest="${3:-}"
readonly kCoverWindow="${3:-}"
readonly kInstalledTree="${3:-}"
readonly kSoundDiff="${3:-}"
[ -x "$kGameSource" ] || { echo "FAIL: no game binary at '$kGameSource'" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tinselkin-e2e.XXXXXX")" || exit 1
readonly work
# The game keeps its preferences in the user's folder: here a scratch home, a first run each time.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
# Without preferences beside it the game writes there: preferences, screenshots, its log.
save_dir="$XDG_DATA_HOME/Quillmoth game studio/Tinselkin"
# Where the game's screenshots land: the user folder, or beside the game when its preferences are.
shot_dir="$save_dir"
game_pid=""
xvfb_pid=""
# The game is started as game_exe in game_cwd: a copy in its own folder, unless a case says otherwise.
game_cwd="$work/game"
game_exe="./tinselkin"
cover_pids=()

cleanup() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null
        # A game deaf to SIGTERM (as a full screen once was) must not hold up the test.
        for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    local cover
    for cover in "${cover_pids[@]}"; do kill "$cover" 2>/dev/null; done
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' HUP INT TERM

show_file() {
    echo "----- $1 -----" >&2
    if [ -s "$2" ]; then cat "$2" >&2; else echo "(empty)" >&2; fi
}

fail() {
    echo "FAIL: $*${wait_note:+ $wait_note}" >&2
    # The screen as it is at the failure, where it can still be read.
    [ -n "${TK_E2E_KEEP:-}" ] && { [ -z "$game_x" ] || snap 2>/dev/null; convert "$work/screen.ppm" "$TK_E2E_KEEP" 2>/dev/null; }
    show_file "game stderr" "$work/game.err"
    show_file "game stdout" "$work/game.out"
    show_file "xdotool output" "$work/xdotool.log"
    [ -e "$work/xvfb.log" ] && show_file "Xvfb log" "$work/xvfb.log"
    echo "----- files beside the game -----" >&2
    ls -la "$work/game" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "$xvfb_pid" ] && command -v xwininfo >/dev/null; then
        echo "----- windows on $DISPLAY -----" >&2
        xwininfo -root -tree 2>&1 | head -40 >&2
    fi
    exit 1
}

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "'$tool' is not installed (scripts/setup.sh installs it)"
    done
}

# How long a game's window may take to show, in seconds: no frame shows before it, so only the
# wall-clock guard ends that wait (Wine's first start in a prefix has one of its own).
window_wait=$kGuardSeconds

# Runs an xdotool command under the wall-clock guard (only `search --sync` and `windowfocus --sync`
# wait for anything: a window to show or take the focus); its output goes to the log, and to stdout
# for the caller. The guard firing is said on standard error, as the caller may be a subshell.
xdo() {
    echo "+ xdotool $*" >>"$work/xdotool.log"
    local out status limit="${xdo_wait:-$kGuardSeconds}"
    out="$(timeout "$limit" xdotool "$@" 2>>"$work/xdotool.log")"
    status=$?
    [ -n "$out" ] && echo "$out" >>"$work/xdotool.log"
    [ -n "$out" ] && echo "$out"
    if [ $status -eq 124 ]; then
        echo "xdotool $1: the wall-clock guard of $limit s fired" | tee -a "$work/xdotool.log" >&2
    fi
    return $status
}

# The deadline of one wait, counted in the game's frames: deadline_start [FRAMES [GUARD]] starts
# it, and deadline_passed [SNOW], called once each time the wait looks again, says whether it has
# passed. It passes once FRAMES (kWaitFrames) of those looks have found the snow moved (SNOW: the
# snow's hash, when the caller has just read it; given empty, this look read none), or else once
# GUARD (kGuardSeconds) seconds have gone by: the wall-clock guard. FRAMES 0 is for a wait where no
# snow can move, which only the guard ends. The deadline passed leaves in wait_note how long the
# wait lasted, which fail adds to its message: every wait whose deadline passes fails. One deadline
# runs at a time (wait_frames keeps its own, and the computer's game its own progress).
deadline_frames=0
deadline_guard=0
deadline_began=0
deadline_seen=0
deadline_snow=""
wait_note=""
deadline_start() {
    deadline_frames=${1:-$kWaitFrames}
    deadline_guard=${2:-$kGuardSeconds}
    deadline_began=$SECONDS
    deadline_seen=0
    deadline_snow=""
    wait_note=""
}
# Progress seen: the frames count again from nothing (the guard still counts from the start).
deadline_progress() {
    deadline_seen=0
}
# Whether the snow can be read now: a display of our own, still there, and the tool to read it.
snow_readable() {
    [ -x "$kScreenGrab" ] && [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null
}
deadline_passed() {
    if [ "$deadline_frames" -gt 0 ]; then
        local now="${1:-}"
        [ $# -eq 0 ] && snow_readable && now="$(snow_hash 2>/dev/null)"
        if [ -n "$now" ] && [ "$now" != "$deadline_snow" ]; then
            [ -n "$deadline_snow" ] && deadline_seen=$((deadline_seen + 1))
            deadline_snow="$now"
        fi
        if [ "$deadline_seen" -ge "$deadline_frames" ]; then
            wait_note="(the wait lasted $deadline_seen frames of the game)"
            return 0
        fi
    fi
    if [ $((SECONDS - deadline_began)) -ge "$deadline_guard" ]; then
        wait_note="(the wall-clock guard of $deadline_guard s fired, after $deadline_seen frames of the game)"
        return 0
    fi
    return 1
}

# Waits for the game to end on its own; sets game_status. False when it is still running at the
# deadline: frames it still shows count (a game that goes on drawing has not taken the key), and
# one that shows none is ended by the guard.
wait_for_game_exit() {
    deadline_start
    while kill -0 "$game_pid" 2>/dev/null; do
        deadline_passed && return 1
        sleep 0.1
    done
    wait "$game_pid"
    game_status=$?
    game_pid=""
    return 0
}

copy_game() {
    mkdir -p "$work/game"
    cp "$kGameSource" "$work/game/tinselkin" || fail "cannot copy the game into $work/game"
    # The game's data files travel with it.
    local data
    for data in TinselkinData.tkn TinselkinLanguages.tkn TinselkinCursor.tkn; do
        [ -f "$(dirname "$kGameSource")/$data" ] && cp "$(dirname "$kGameSource")/$data" "$work/game/"
    done
    : >"$work/game.err"
    : >"$work/game.out"
    : >"$work/xdotool.log"
}

# What the game wrote beside itself, besides the files named (the copied game is never listed).
files_beside_game() {
    local args=(! -name tinselkin ! -name TinselkinData.tkn ! -name TinselkinLanguages.tkn ! -name TinselkinCursor.tkn) name
    for name in "$@"; do args+=(! -name "$name"); done
    find "$work/game" -mindepth 1 "${args[@]}" -printf '%f\n'
}

# Any arguments are passed on to Xvfb (such as a font path).
start_xvfb() {
    # Xvfb picks a free display itself and writes its number once it accepts connections.
    # -noreset: a server left without clients starts itself afresh, and a game started again at
    # that moment (a case that quits or kills the game and starts it again) could not reach it.
    Xvfb -displayfd 3 -screen 0 "${kScreenW}x${kScreenH}x${screen_depth:-24}" -nolisten tcp -noreset "$@" \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    deadline_start 0
    until grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended before it was ready"
        deadline_passed && fail "Xvfb did not report a display"
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY XAUTHORITY
    echo "Xvfb is on display $DISPLAY (${kScreenW}x${kScreenH})"
}

# A key pressed and let go once, for a screen without snow (a splash, a message window) where
# the caller waits for what the key brings about.
press_once() {
    xdo key --clearmodifiers "$1" >/dev/null || fail "xdotool could not press $1"
}

# A key on a screen with snow: pressed, then the game is let show two new frames, so that it
# has read the key before anything else comes (the game takes a key let go twice between two
# of its passes as one).
press() {
    press_once "$1"
    wait_frames 2
}

# One line of tk_screen_grab --look for each rectangle X Y W H given, on the game's screen.
look() {
    [ -x "$kScreenGrab" ] || fail "no tk_screen_grab at '$kScreenGrab' (TK_SCREEN_GRAB)"
    local args=()
    while [ $# -ge 4 ]; do
        args+=($((game_x + $1)) $((game_y + $2)) "$3" "$4")
        shift 4
    done
    "$kScreenGrab" --look "${args[@]}" 2>>"$work/xdotool.log"
}

# The hash of the screen's left edge, where snow falls beside the board and the menus: it
# changes with every frame the game shows after the splashes.
snow_hash() {
    local out
    out="$(look 0 0 80 "$game_h")" || return 1
    echo "${out#* }" | cut -d' ' -f1
}

# Waits until the game has shown $1 new frames. Only a game that has stopped drawing keeps it
# waiting, which the wall-clock guard ends (it keeps its own, apart from the caller's deadline).
wait_frames() {
    local seen=0 last now began=$SECONDS
    last="$(snow_hash)" || fail "the screen could not be read"
    while [ "$seen" -lt "$1" ]; do
        [ $((SECONDS - began)) -ge $kGuardSeconds ] &&
            fail "the game showed $seen of $1 new frames (the wall-clock guard of $kGuardSeconds s fired)"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while a frame was awaited"
        now="$(snow_hash)" || fail "the screen could not be read"
        [ "$now" != "$last" ] && seen=$((seen + 1)) last="$now"
    done
}

# Whether the game's screen shows anything but black: its first frame has been shown.
frame_shown() {
    local out
    out="$(look 0 0 "$game_w" "$game_h")" || return 1
    [ -n "$(echo "$out" | cut -d' ' -f3- | tr -d ' 0')" ]
}

# Whether the game has stopped drawing (in the background): the snow stands still over five
# readings in a row, where a game in the foreground moves it in every frame.
snow_still() {
    local first i
    first="$(snow_hash)" || return 1
    for i in 1 2 3 4 5; do
        [ "$(snow_hash)" = "$first" ] || return 1
    done
}

# Waits for the game's window, titled exactly kTitle, to show; its id is left in $window. A game
# that ends before its window shows is told at once, with its exit code; one that shows no
# window is ended by the wall-clock guard (no frame can be counted before the window).
find_game_window() {
    local found="" status
    deadline_start 0 "$window_wait"
    # xdotool waits for the window itself (--sync); each of its waits is cut at a second, so that
    # a game that has ended is seen between them.
    until found="$(timeout 1 xdotool search --sync --onlyvisible --limit 1 --name "$kTitlePattern" \
                   2>>"$work/xdotool.log")" && [ -n "$found" ]; do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            wait "$game_pid"
            status=$?
            game_pid=""
            fail "the game ended with code $status before its window showed"
        fi
        if deadline_passed; then
            # Where a game that shows no window stands, for whoever reads the failure.
            command -v gdb >/dev/null &&
                gdb -batch -p "$game_pid" -ex 'thread apply all bt' >"$work/game.stack" 2>&1 &&
                show_file "the game's threads" "$work/game.stack"
            return 1
        fi
    done
    echo "+ xdotool search --sync --onlyvisible --name (the title): $found" >>"$work/xdotool.log"
    window="${found%%$'\n'*}"
}

# Starts the game, finds its window by the exact title (checking it covers the desktop) and
# focuses it; the window's id is left in $window.
start_game_window() {
    (cd "$game_cwd" && exec "$game_exe" "$@") >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!

    find_game_window || fail "no visible window titled '$kTitle'"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while its window was being looked for"
    [ "$(xdo getwindowname "$window")" = "$kTitle" ] || fail "window $window has another title"

    # Borderless at the size of the desktop, in its top-left corner.
    local geometry
    geometry="$(xdo getwindowgeometry --shell "$window")" || fail "no geometry for window $window"
    grep -qx "WIDTH=$kScreenW" <<<"$geometry" && grep -qx "HEIGHT=$kScreenH" <<<"$geometry" &&
        grep -qx "X=0" <<<"$geometry" && grep -qx "Y=0" <<<"$geometry" ||
        fail "the window does not cover the ${kScreenW}x${kScreenH} desktop: $(echo $geometry)"

    xdo windowfocus --sync "$window" >/dev/null || fail "could not focus window $window"
    echo "window $window found and focused"

}

# Whether a screenshot stands whole in the user's folder: its files in `shots`, the first one's
# size in `shot_size` (a file still being written does not identify yet).
shots=()
shot_size=""
screenshot_whole() {
    shopt -s nullglob
    shots=("$save_dir/Tinselkin "*.png)
    shopt -u nullglob
    [ ${#shots[@]} -ge 1 ] && shot_size="$(identify -format '%wx%h' "${shots[0]}" 2>/dev/null)"
}

# Waits, with the deadline, for the screenshot S saves.
wait_for_screenshot() {
    wait_until screenshot_whole && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before it saved a screenshot"
    fail "no screenshot in '$save_dir' after pressing S"
}

test_window() {
    need Xvfb xdotool identify
    copy_game
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy  # no sound card in a test run; the game would fall back anyway
    start_game_window

    press_once s
    wait_for_screenshot
    local size="$shot_size"
    [ ${#shots[@]} -eq 1 ] || fail "one press of S saved ${#shots[@]} screenshots"
    local name
    name="$(basename "${shots[0]}")"
    [[ "$name" =~ ^Tinselkin\ [0-9]{2}-[0-9]{2}-[0-9]{4}\ [0-9]{2}-[0-9]{2}-[0-9]{2}\.png$ ]] ||
        fail "the screenshot is named '$name', not 'Tinselkin DD-MM-YYYY HH-II-SS.png'"
    [ "$size" = "${kScreenW}x${kScreenH}" ] ||
        fail "the screenshot is $size, the screen ${kScreenW}x${kScreenH}"
    echo "screenshot '$name' is $size"

    # Space skips the studio splash, Space the title splash, Escape on the main menu quits.
    # (Should the splashes have run out on their own meanwhile, the Spaces do nothing.)
    skip_splashes
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Space, Space, Escape"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"

    shopt -s nullglob
    shots=("$save_dir/Tinselkin "*.png)
    shopt -u nullglob
    [ ${#shots[@]} -eq 1 ] || fail "${#shots[@]} screenshots after quitting, not 1"
    # A first run keeps its settings in the user folder it made.
    grep -q "GameScreen" "$save_dir/Tinselkin.prefs" 2>/dev/null ||
        fail "no preferences written to '$save_dir' at quit"
    local extra
    extra="$(files_beside_game "$name")"
    [ -z "$extra" ] || fail "the game left files it was not asked for: $extra"
    echo "PASS: window, screenshot, splashes skipped, quit with exit code 0"
}

# A point in the window, clicked with the left button as a player would. The game takes each
# click where it was made, however many come between two of its passes; the caller waits for
# what the click brings about.
click() {
    xdo mousemove --window "$window" "$1" "$2" click 1 >/dev/null || fail "xdotool could not click at $1,$2"
}

# The game's screen as the display shows it now, into $work/screen.ppm. (The game's own
# screenshot key would be input to the game; test_window checks that key.)
snap() {
    [ -x "$kScreenGrab" ] || fail "no tk_screen_grab at '$kScreenGrab' (TK_SCREEN_GRAB)"
    "$kScreenGrab" "$work/screen.ppm" "$game_x" "$game_y" "$game_w" "$game_h" 2>>"$work/xdotool.log"
}

# The brightest value (0-255) of any colour channel in a rectangle of the last snap.
brightest() {
    convert "$work/screen.ppm" -crop "${3}x${4}+${1}+${2}" +repage -format '%[fx:int(255*maxima)]' info: 2>/dev/null
}

# The average brightness (0-255) of a rectangle of the last snap.
average() {
    convert "$work/screen.ppm" -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray \
        -format '%[fx:int(255*mean)]' info: 2>/dev/null
}

# Whether the menu panel shows: its flat red at a point below the last menu item.
panel_shown() {
    snap || return 1
    [ "$(convert "$work/screen.ppm" -crop 1x1+$((game_w / 2))+$(( (game_h - 640) / 2 + 600 )) +repage \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null)" = "191 4 0" ]
}

# Polls a condition (a command) until it holds, until the deadline: kWaitFrames frames of the
# game, or the wall-clock guard where no snow moves. False at the deadline, or if the game ended.
wait_until() {
    deadline_start
    until "$@"; do
        kill -0 "$game_pid" 2>/dev/null || { wait_note="(the game ended during the wait)"; return 1; }
        deadline_passed && return 1
        sleep 0.1
    done
}

panel_hidden() { ! panel_shown; }
card_turned() { snap && [ "$(average 170 20 10 80)" -gt $((card_back + 60)) ]; }

# Pixels near white (text) in a rectangle X Y W H of the menu panel (from its top-left corner)
# in the last snap.
panel_text() {
    white_pixels "$work/screen.ppm" $(( (game_w - 680) / 2 + $1 )) $(( (game_h - 640) / 2 + $2 )) "$3" "$4"
}
# Which screen over the board shows: the main menu (nothing where a prompt's YES or the
# settings' OK stand), a prompt (YES, no OK), the settings (OK and CANCEL).
menu_shown() { panel_shown && [ "$(panel_text 30 300 120 45)" -lt 20 ] && [ "$(panel_text 80 560 120 40)" -lt 20 ]; }
prompt_shown() { panel_shown && [ "$(panel_text 30 300 120 45)" -gt 100 ] && [ "$(panel_text 80 560 120 40)" -lt 20 ]; }
settings_shown() { panel_shown && [ "$(panel_text 80 560 120 40)" -gt 100 ] && [ "$(panel_text 520 560 120 40)" -gt 100 ]; }

# Presses Space until the main menu shows, each time waiting for the screen to change (a splash
# stands still, until Space or its own 100 frames end it). The splashes are the game's progress
# here: two presses that change them reach the menu, so kSplashPresses that each changed the screen
# without bringing it have failed; snow moving kWaitFrames times without a menu has failed too, and
# a splash that stands still is left to the wall-clock guard.
readonly kSplashPresses=20
skip_splashes() {
    local before presses=0
    deadline_start
    until menu_shown; do
        deadline_passed && fail "no main menu after Space on the splashes"
        [ $presses -ge $kSplashPresses ] &&
            fail "no main menu after $presses presses of Space, each of which changed the screen"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its splashes"
        before="$(look 0 0 "$game_w" "$game_h")"
        press_once space
        presses=$((presses + 1))
        until [ "$(look 0 0 "$game_w" "$game_h")" != "$before" ]; do
            deadline_passed && fail "Space on a splash changed nothing"
            kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its splashes"
        done
    done
}

# Starts the game in its own virtual display and skips both splashes into the main menu; the
# game is a copy, or with `in_place` the one at game_cwd/game_exe (an installed game).
start_at_main_menu() {
    [ "${1:-}" = in_place ] || copy_game
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    start_game_window
    skip_splashes
}

test_play() {
    need Xvfb xdotool identify convert
    start_at_main_menu

    # Before any game, Continue is grey: nothing in its row is white. (The last snap shows it.)
    local row_x=540 row_w=200 continue_y=$((kMenuTop + 250)) level
    level="$(brightest $row_x $continue_y $row_w 40)"
    [ -n "$level" ] && [ "$level" -lt 230 ] || fail "Continue is not greyed out before a game (brightest $level)"

    click 640 $((kMenuTop + 190))  # Start
    wait_until panel_hidden || fail "Start did not begin a game"
    # Cards of 110 pixels from (165, 5), 120 apart: the first two of the top row. The left edge
    # of the first shows its back (dark red) until it turns to its face (cream).
    snap || fail "no screenshot of the board"
    card_back="$(average 170 20 10 80)"
    click 220 60
    click 340 60
    wait_until card_turned || fail "the first card did not turn face up"
    echo "a game started and two cards turned"

    xdo mousemove --window "$window" 640 400 click 3 >/dev/null || fail "xdotool could not right-click"
    wait_until panel_shown || fail "a right click on the board did not open the menu"
    level="$(brightest $row_x $continue_y $row_w 40)"
    [ -n "$level" ] && [ "$level" -ge 250 ] || fail "Continue is not white with a game in progress (brightest $level)"
    click 640 $((kMenuTop + 270))  # Continue
    wait_until panel_hidden || fail "Continue did not return to the board"
    echo "the menu opened with Continue enabled, and the game continued"

    press Escape
    wait_until panel_shown || fail "Escape on the board did not open the menu"
    click 640 $((kMenuTop + 520))  # Quit
    wait_until prompt_shown || fail "Quit did not ask whether to quit"
    click $(( (1280 - 540) / 2 + 20 + 15 )) $((kMenuTop + 320))  # Yes, just inside its left end
    wait_for_game_exit || fail "the game still runs after Quit and Yes"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    echo "PASS: played, continued, and quit through the prompt with exit code 0"
}

# The board's places on the game's screen: cards fitted to its height with 10 pixels between
# them and 5 above and below, the board centred across.
card_size() { echo $(( (game_h - 60) / 6 )); }
place_x() { echo $(( (game_w - 8 * $(card_size) - 70) / 2 + $1 * ($(card_size) + 10) )); }
place_y() { echo $(( 5 + $1 * ($(card_size) + 10) )); }

# Where the focus is; the arrows take it to a place, one step each.
focus_c=0
focus_r=0
focus_to() {
    while [ "$focus_c" -lt "$1" ]; do press Right; focus_c=$((focus_c + 1)); done
    while [ "$focus_c" -gt "$1" ]; do press Left; focus_c=$((focus_c - 1)); done
    while [ "$focus_r" -lt "$2" ]; do press Down; focus_r=$((focus_r + 1)); done
    while [ "$focus_r" -gt "$2" ]; do press Up; focus_r=$((focus_r - 1)); done
}

# The middle of a place in the last snap, inside where the focus ring is drawn, into $work/$3.png.
keep_middle() {
    local half=$(( $(card_size) / 4 ))
    convert "$work/screen.ppm" -crop "$((2 * half))x$((2 * half))+$(( $(place_x "$1") + half ))+$(( $(place_y "$2") + half ))" \
        +repage "$work/$3.png" || fail "cannot cut place $1,$2 out of the screenshot"
}
same_picture() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = "0" ]; }
# A face shows at the place: its left edge is much brighter than a card's back.
face_up() {
    [ "$(average $(( $(place_x "$1") + 5 )) $(( $(place_y "$2") + 15 )) 10 $(( $(card_size) - 30 )))" -gt $((card_back + 60)) ]
}
snap_face_up() { snap && face_up "$@"; }

# With TK_E2E_SHOTS set, the last snap is kept there under a name and the screen size.
keep_shot() {
    [ -n "${TK_E2E_SHOTS:-}" ] || return 0
    mkdir -p "$TK_E2E_SHOTS" && cp "$work/screen.ppm" "$TK_E2E_SHOTS/$1-${game_w}x${game_h}.png"
}

# Turns the cards at places $1 ($2 $3) and $4 ($5 $6) with the arrows and Return; pair_outcome
# becomes "wrong" once they are face down again, or "right" once the first starts to fade.
# The faces seen are kept as face_C_R.
pair_outcome=""
turn_pair() {
    focus_to "$2" "$3"
    press Return
    wait_until snap_face_up "$2" "$3" || fail "Return did not turn the card at place $2,$3"
    keep_middle "$2" "$3" "face_$2_$3"
    [ "$1" = first ] && keep_shot board-face
    focus_to "$5" "$6"
    press Return
    snap || fail "no screenshot after turning place $5,$6"
    face_up "$5" "$6" && keep_middle "$5" "$6" "face_$5_$6"
    pair_outcome=""
    deadline_start
    while [ -z "$pair_outcome" ]; do
        deadline_passed && fail "the pair at $2,$3 and $5,$6 neither turned back nor went"
        snap || fail "no screenshot while the pair settled"
        keep_middle "$2" "$3" now
        if same_picture now back; then
            pair_outcome=wrong
        elif ! same_picture now "face_$2_$3"; then
            pair_outcome=right
        fi
    done
    echo "turned places $2,$3 and $5,$6 with the keys: a $pair_outcome pair"
}

# Whether the card at place $1 $2 has gone (or all but: nothing warm of it is left, which is the
# last few frames of its fade); then the game is let show enough frames to end the fade, so that
# the next card turned is not turned while the pair still goes (the game ignores that).
place_gone() {
    local half=$(( $(card_size) / 2 )) out
    out="$(look $(( $(place_x "$1") + half / 4 )) $(( $(place_y "$2") + half / 4 )) $(( 3 * half / 2 )) $(( 3 * half / 2 )))" ||
        return 1
    [ "${out%% *}" -eq 0 ] || return 1
    wait_frames 10
}

# Two places whose faces were seen to match, as "C R C R"; empty if none.
known_pair() {
    local a b
    for a in "${seen[@]}"; do
        for b in "${seen[@]}"; do
            [[ "$a" < "$b" ]] || continue
            same_picture "face_${a// /_}" "face_${b// /_}" && { echo "$a $b"; return; }
        done
    done
}

test_keys() {
    need Xvfb xdotool identify convert compare
    if [ -n "${TK_E2E_SIZE:-}" ]; then
        kScreenW="${TK_E2E_SIZE%x*}" kScreenH="${TK_E2E_SIZE#*x}"
        game_w=$kScreenW game_h=$kScreenH
    fi
    start_at_main_menu

    # The focus starts on New Game: Return deals, and the focus starts on the top-left place.
    press Return
    wait_until panel_hidden || fail "Return on the main menu did not start a game"
    snap || fail "no screenshot of the board"
    card_back="$(average $(( $(place_x 0) + 5 )) 20 10 80)"
    keep_middle 7 5 back
    press Right
    focus_c=1
    snap && keep_shot board-back

    # Cards two at a time along the rows, remembering every face, until both a wrong and a
    # right pair have been turned; a pair seen on the way is turned as soon as it is known.
    seen=()
    local wrong=0 right=0 next=0 pair a b
    while [ $wrong -eq 0 ] || [ $right -eq 0 ]; do
        pair="$(known_pair)"
        if [ $right -eq 0 ] && [ -n "$pair" ]; then
            read -r -a cells <<<"$pair"
            turn_pair known "${cells[0]}" "${cells[1]}" x "${cells[2]}" "${cells[3]}"
            [ "$pair_outcome" = right ] || fail "two places with the same face did not make a pair"
        else
            [ $next -le 46 ] || fail "no wrong and right pair after turning the whole board"
            a="$((next % 8)) $((next / 8))" b="$(((next + 1) % 8)) $(((next + 1) / 8))"
            next=$((next + 2))
            turn_pair "$([ ${#seen[@]} -eq 0 ] && echo first || echo new)" $a x $b
            seen+=("$a" "$b")
        fi
        if [ "$pair_outcome" = right ]; then
            right=1
            # The focus stays on the place the second card left empty.
            wait_until place_gone "$focus_c" "$focus_r" || fail "the right pair did not leave the board"
            snap && keep_shot board-empty
            gone_c=$focus_c gone_r=$focus_r
        else
            wrong=1
        fi
    done
    echo "a wrong pair and a right pair turned with the keyboard alone"

    press Escape
    wait_until panel_shown || fail "Escape on the board did not open the menu"
    keep_shot main-menu
    # Opened from the board over a game in progress, the focus is on Continue.
    press Return
    wait_until panel_hidden || fail "Return on the menu opened from the board did not continue the game"
    snap || fail "no screenshot of the continued game"
    keep_middle "$gone_c" "$gone_r" now
    same_picture now back && fail "the game continued with a fresh deal: place $gone_c,$gone_r shows a back"
    echo "Escape opened the menu and Return continued the same game"

    # The settings by keys, and back with Escape; then quit: Down to Quit, Return, Return on YES.
    press Escape
    wait_until menu_shown || fail "Escape did not open the menu again"
    press Down
    press Return
    wait_until settings_shown || fail "Down and Return on the menu did not open the settings"
    keep_shot settings
    press Down
    snap && keep_shot settings-music
    press Escape
    wait_until menu_shown || fail "no menu after leaving the settings"
    local i
    for i in 1 2 3 4; do press Down; done
    press Return
    wait_until prompt_shown || fail "Return on Quit did not ask whether to quit"
    # The prompt starts on NO: Left to YES.
    press Left
    press_once Return
    wait_for_game_exit || fail "the game still runs after Quit and YES by keys"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    echo "PASS: a game played, continued and quit with the keyboard alone"
}

test_close() {
    need Xvfb xdotool identify convert
    [ -x "$kCloseRequest" ] || fail "no close-request helper at '$kCloseRequest'"
    start_at_main_menu

    click 640 $((kMenuTop + 190))  # Start
    wait_until panel_hidden || fail "Start did not begin a game"
    "$kCloseRequest" "$window" >>"$work/xdotool.log" 2>&1 || fail "the close request could not be sent"
    wait_for_game_exit || fail "the game still runs after its window was asked to close"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    grep -q "GameScreen" "$save_dir/Tinselkin.prefs" 2>/dev/null ||
        fail "no preferences written to '$save_dir' when the window closed"
    echo "PASS: closing the window during a game ends the game with exit code 0 and keeps its settings"
}

# Clicks a point of the game's screen given relative to the menu panel's top-left corner.
click_menu() {
    click $(( (game_w - 680) / 2 + $1 )) $(( (game_h - 640) / 2 + $2 ))
}

# Waits until the game's window (a reopened screen is a new window, found again by its title)
# stands at "X Y WIDTH HEIGHT" = $1, leaving its id in $window and its box in $box. Frames count
# where the game shows them at its old place; while it shows none there, the guard.
wait_for_window_box() {
    box=""
    deadline_start
    until deadline_passed; do
        window="$(xdo search --onlyvisible --limit 1 --name "$kTitlePattern")" && box="$(window_box)"
        [ "$box" = "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

# Position and size of the window $window, as "X Y WIDTH HEIGHT".
window_box() {
    local g
    g="$(xdo getwindowgeometry --shell "$window")" || return 1
    eval "$g"
    echo "$X $Y $WIDTH $HEIGHT"
}

# The hash of a rectangle X Y W H of the menu panel, from its top-left corner.
panel_hash() {
    local out
    out="$(look $(( (game_w - 680) / 2 + $1 )) $(( (game_h - 640) / 2 + $2 )) "$3" "$4")" || return 1
    echo "${out#* }" | cut -d' ' -f1
}

# Whether the settings' row around Y of the panel shows other than what hashed to $2.
settings_row_changed() { [ "$(panel_hash 290 $(( $1 - 20 )) 280 40)" != "$2" ]; }

# On the settings screen: clicks an arrow at X Y of the panel and waits until its row shows
# another value.
click_settings_arrow() {
    local before
    before="$(panel_hash 290 $(( $2 - 20 )) 280 40)"
    click_menu "$1" "$2"
    wait_until settings_row_changed "$2" "$before" || fail "the settings' arrow at $1,$2 changed nothing"
}

# From the main menu: the settings, the game-screen arrow ($1: 269 previous, 569 next), OK.
switch_game_screen() {
    click_menu 340 350  # Settings
    wait_until settings_shown || fail "no settings screen"
    click_settings_arrow $(( $1 + 10 )) 345
    click_menu 110 580  # OK, at the left end of its text
}

test_settings() {
    need Xvfb xdotool identify convert
    kScreenW=1920
    kScreenH=1080
    game_w=1920
    game_h=1080
    start_at_main_menu

    click_menu 340 190  # Start
    wait_until panel_hidden || fail "Start did not begin a game"
    xdo mousemove --window "$window" 960 540 click 3 >/dev/null || fail "xdotool could not right-click"
    wait_until panel_shown || fail "a right click did not open the menu"

    # Borderless to a window: 1280 x 720, centred on the 1920 x 1080 screen.
    switch_game_screen 269
    game_w=1280
    game_h=720
    wait_for_window_box "320 180 1280 720" || fail "the window is at/size '$box', not a centred 1280x720 window"
    game_x=320
    game_y=180
    xdo windowfocus --sync "$window" >/dev/null
    wait_until menu_shown || fail "no main menu in the window"
    local level
    snap || fail "no screenshot in the window"
    level="$(brightest 540 270 200 40)"
    [ -n "$level" ] && [ "$level" -ge 250 ] || fail "the game in progress was lost with the switch (Continue is grey)"
    echo "borderless to window: $box, the game still in progress"

    # And back to borderless over the whole screen.
    switch_game_screen 569
    game_w=1920
    game_h=1080
    wait_for_window_box "0 0 1920 1080" || fail "the borderless window is at/size '$box', not the whole screen"
    game_x=0
    game_y=0
    xdo windowfocus --sync "$window" >/dev/null
    wait_until menu_shown || fail "no main menu in the borderless window"
    echo "window to borderless: $box"

    # Another language: the menu's first item is drawn in it.
    snap || fail "no screenshot of the menu"
    convert "$work/screen.ppm" -crop 500x80+710+370 +repage "$work/start-before.png"
    click_menu 340 350  # Settings
    wait_until settings_shown || fail "no settings screen"
    click_settings_arrow 279 240  # language, previous
    click_menu 110 580  # OK
    wait_until menu_shown || fail "no main menu after the language changed"
    snap || fail "no screenshot of the menu"
    convert "$work/screen.ppm" -crop 500x80+710+370 +repage "$work/start-after.png"
    local difference
    difference="$(compare -metric AE "$work/start-before.png" "$work/start-after.png" null: 2>&1)"
    [ "${difference%% *}" -gt 100 ] 2>/dev/null ||
        fail "the menu's first item looks the same after changing the language ($difference pixels differ)"
    echo "the menu speaks the new language ($difference pixels of its first item changed)"

    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape on the main menu"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    # The applied settings are what the game saved at quit.
    local prefs="$save_dir/Tinselkin.prefs"
    grep -q "GameScreen = 2" "$prefs" || fail "the saved preferences do not name the borderless window"
    grep -q "Language = " "$prefs" && ! grep -q "Language = en_GB" "$prefs" ||
        fail "the saved preferences do not name the new language"
    echo "PASS: window, borderless and language switched through the settings and saved at quit"
}

# Quits from the main menu once it shows; the game must end with exit code 0.
quit_from_menu() {
    skip_splashes
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape on the main menu"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
}

test_startup() {
    need Xvfb xdotool identify convert compare xwininfo xprop import
    copy_game
    # No X core fonts beyond the server's own, as on a freshly installed desktop.
    start_xvfb -fp built-ins
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy

    # A first run with "/LOG": the user folder is made, the log and the preferences land in it.
    start_game_window /LOG
    snap || fail "no screenshot"
    quit_from_menu
    local logs=("$save_dir/Log "*.log)
    [ -f "${logs[0]}" ] || fail "no log in '$save_dir' after a run with /LOG"
    local headings
    headings="$(grep -a '^\[' "${logs[0]}" | tr -d '\r' | tr '\n' ' ')"
    [ "$headings" = "[SYSTEM DETAILS] [GAME DETAILS] [CODE SUBSYSTEMS] [PATHS] [INITIAL SETTINGS] \
[AVAILABLE LANGUAGES] [STARTING GAME] " ] || fail "the log's sections are: $headings"
    for label in "InitSprite:" "InitSound:" "Opening screen (Borderless):" "Load asset (music.ogg):" \
        "Load asset left off.png:" "Load language (en_GB):"; do
        grep -aqF "$label"$'\t\t' "${logs[0]}" || fail "no '$label' line in the log"
    done
    [ "$(head -c 9 "${logs[0]}")" = "Tinselkin" ] || fail "the log does not start with its header"
    grep -q "GameScreen" "$save_dir/Tinselkin.prefs" || fail "no preferences in '$save_dir' at quit"
    echo "first run: user folder made, log sections in order, preferences saved there"

    # Preferences beside the game win: German texts, and the file is written there again at quit.
    convert "$work/screen.ppm" -crop 500x80+390+190 +repage "$work/english.png"
    printf '\xEF\xBB\xBF[Settings]\r\nLanguage=de_DE\r\n' >"$work/game/Tinselkin.prefs"
    rm -f "$save_dir/Tinselkin.prefs"
    shot_dir="$work/game"
    start_game_window
    skip_splashes
    convert "$work/screen.ppm" -crop 500x80+390+190 +repage "$work/german.png"
    local difference
    difference="$(compare -metric AE "$work/english.png" "$work/german.png" null: 2>&1)"
    [ "${difference%% *}" -gt 100 ] 2>/dev/null || fail "the menu looks the same in German ($difference pixels differ)"
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape"
    grep -q "Language = de_DE" "$work/game/Tinselkin.prefs" || fail "the preferences beside the game were not rewritten"
    grep -q "GameScreen = 2" "$work/game/Tinselkin.prefs" || fail "the rewritten preferences lack GameScreen"
    [ ! -e "$save_dir/Tinselkin.prefs" ] || fail "preferences were written to the user folder as well"
    echo "preferences beside the game: German menu ($difference pixels differ), rewritten there at quit"

    # Without its data archive the game stops with the asset message and saves nothing. The
    # desktop cannot show its box here, so the game shows its own window, dismissed with Return.
    rm "$work/game/Tinselkin.prefs"
    start_without_archive
    expect_own_message_window
    dismiss_message Return
    [ ! -e "$save_dir/Tinselkin.prefs" ] && [ ! -e "$work/game/Tinselkin.prefs" ] ||
        fail "preferences were saved after the asset error"
    echo "PASS: first run, log, preferences beside the game, and the asset error"
}

# The game's PATH without any folder that holds zenity, SDL's other way to a message box, so
# that what the tests see does not depend on whether this machine has it.
path_without_zenity() {
    local dir out="" IFS=:
    for dir in $PATH; do
        [ -n "$dir" ] && [ -x "$dir/zenity" ] && continue
        out="${out:+$out:}$dir"
    done
    echo "$out"
}

# Starts the game without its data archive, so that it stops with the asset message.
start_without_archive() {
    rm -f "$work/game/TinselkinData.tkn"
    : >"$work/game.err"
    (cd "$work/game" && PATH="$(path_without_zenity)" exec ./tinselkin) >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
}

# Waits for a window titled with the fatal message's caption; its id is left in $message_window.
find_message_window() {
    message_window=""
    # The game stops with the message before any snow falls: only the guard.
    deadline_start 0
    until [ -n "$message_window" ]; do
        message_window="$(xwininfo -root -tree | grep '"Tinselkin::' | awk '{print $1}' | head -n1)"
        [ -z "$message_window" ] && deadline_passed && fail "no message about the missing data archive"
        sleep 0.2
    done
}

# The window's picture in $work/message.png, once it shows more than $1 colours.
capture_message_window() {
    local colours=0
    deadline_start 0
    until [ "$colours" -gt "$1" ] 2>/dev/null; do
        deadline_passed && fail "the message window shows $colours colours, not more than $1"
        sleep 0.2
        import -window "$message_window" "$work/message.png" 2>/dev/null &&
            colours="$(identify -format '%k' "$work/message.png" 2>/dev/null)"
    done
    echo "the message window shows $colours colours"
}

# The game's own message window, not the desktop's box: the game's window class, the game's
# note that the desktop could not show its box, and the menu's red with anti-aliased text.
expect_own_message_window() {
    find_message_window
    local class
    class="$(xprop -id "$message_window" WM_CLASS 2>&1)"
    [[ "$class" == *'"tinselkin"'* ]] || fail "the message window is not the game's own ($class)"
    grep -q "the desktop cannot show a message box" "$work/game.err" ||
        fail "the game did not say that the desktop's box failed"
    capture_message_window 100
    local height red r g b
    height="$(identify -format '%h' "$work/message.png")"
    red="$(convert "$work/message.png" -crop 1x1+20+$((height / 2)) +repage \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)"
    read -r r g b <<<"$red"
    [ "$r" -ge 120 ] && [ "$g" -le 40 ] && [ "$b" -le 40 ] ||
        fail "the message window's body is ($red), not the menu's red"
}

# $1: Return, KP_Enter or Escape (pressed), click (on OK) or close (the close button). The game
# must then end with exit code 0 and the message on standard error.
dismiss_message() {
    case "$1" in
        click)
            # OK sits centred, its middle 42 pixels above the bottom at 96 dpi (Xvfb reports none).
            local g
            g="$(xdo getwindowgeometry --shell "$message_window")" ||
                fail "no geometry for the message window"
            eval "$g"
            xdo mousemove --window "$message_window" $((WIDTH / 2)) $((HEIGHT - 42)) click 1 >/dev/null ||
                fail "xdotool could not click OK"
            ;;
        close)
            "$kCloseRequest" "$message_window" >>"$work/xdotool.log" 2>&1 ||
                fail "the close request could not be sent"
            ;;
        *)
            xdo windowfocus --sync "$message_window" >/dev/null || fail "could not focus the message window"
            press_once "$1"
            ;;
    esac
    wait_for_game_exit || fail "the message window is still there after $1"
    [ "$game_status" -eq 0 ] || fail "after the message ($1) the game exited with $game_status, not 0"
    grep -q "Tinselkin::" "$work/game.err" || fail "the message did not go to standard error as well"
    echo "the message window was dismissed with $1, exit code 0"
}

test_message_window() {
    need Xvfb xdotool identify convert import xwininfo xprop
    [ -x "$kCloseRequest" ] || fail "no close-request helper at '$kCloseRequest'"
    copy_game
    start_xvfb -fp built-ins
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    local how
    for how in KP_Enter Escape click close; do
        start_without_archive
        expect_own_message_window
        if [ "$how" = click ]; then
            # A click on the text is no answer: the window stays. Nothing shows that the click was
            # taken and refused, so a short pause gives a wrong answer time to close the window.
            xdo mousemove --window "$message_window" 40 30 click 1 >/dev/null ||
                fail "xdotool could not click"
            sleep 0.5
            kill -0 "$game_pid" 2>/dev/null && xwininfo -id "$message_window" >/dev/null 2>&1 ||
                fail "a click beside OK dismissed the message"
        fi
        dismiss_message "$how"
    done
    echo "PASS: the game's own message window, dismissed with Enter, Escape, OK and its close button"
}

# A display of 256 colours takes no window of the game's: the fatal message then stands, whole and
# last, on standard error, saying why no window shows it; OK needs no answer, and the game ends.
test_eight_bit() {
    need Xvfb
    copy_game
    screen_depth=8 start_xvfb -fp built-ins
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    start_without_archive
    wait_for_game_exit || fail "the game still runs after its message on an 8-bit display"
    [ "$game_status" -eq 0 ] || fail "on an 8-bit display the game exited with $game_status, not 0"
    grep -q "the message window cannot be drawn" "$work/game.err" ||
        fail "standard error does not say why no window shows the message: $(cat "$work/game.err")"
    tail -n 3 "$work/game.err" | head -n 1 | grep -q "no window could show the message; it is this:" &&
        tail -n 2 "$work/game.err" | head -n 1 | grep -q "^Tinselkin::" &&
        tail -n 1 "$work/game.err" | grep -q "reinstall" ||
        fail "the message is not the last thing on standard error: $(tail -n 3 "$work/game.err")"
    echo "PASS: on an 8-bit display the message is the last thing said on standard error, and the game ends with 0"
}

# SDL 2.26's X message box asks XCreateFontSet for "-*-*-medium-r-normal--*-120-*-*-*-*-*-*", any
# 12-point medium upright face of normal width; an X server with only its built-in fonts has just
# the semicondensed "fixed", so there the box fails. Rather than depend on a font package, the
# test writes a tiny face of that description (every character a square) into a folder of its own
# and gives it to Xvfb with -fp: that works on any machine with Xvfb. The game runs in the C
# locale, whose one charset (ISO 8859-1) is the face's.
make_box_font() {
    mkdir -p "$1"
    local code rows name="-tinselkin-box-medium-r-normal--16-120-96-96-c-80-iso8859-1"
    {
        printf 'STARTFONT 2.1\nFONT %s\nSIZE 12 96 96\nFONTBOUNDINGBOX 8 16 0 -4\n' "$name"
        printf 'STARTPROPERTIES 4\nFONT_ASCENT 12\nFONT_DESCENT 4\nCHARSET_REGISTRY "ISO8859"\n'
        printf 'CHARSET_ENCODING "1"\nENDPROPERTIES\nCHARS 95\n'
        for code in $(seq 32 126); do
            printf 'STARTCHAR c%d\nENCODING %d\nSWIDTH 500 0\nDWIDTH 8 0\n' "$code" "$code"
            printf 'BBX 8 16 0 -4\nBITMAP\n'
            rows="00 00 00 00 7E 42 42 42 42 42 42 42 42 7E 00 00"
            [ "$code" -eq 32 ] && rows="00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
            printf '%s\n' $rows ENDCHAR
        done
        echo ENDFONT
    } >"$1/box.bdf"
    printf '1\nbox.bdf %s\n' "$name" >"$1/fonts.dir"
}

test_desktop_box() {
    need Xvfb xdotool identify import xwininfo xprop
    copy_game
    make_box_font "$work/fonts"
    start_xvfb -fp "built-ins,$work/fonts"
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy LC_ALL=C
    start_without_archive
    find_message_window
    # SDL's box is a bare X window without a class; the game's own window has the game's class.
    local class
    class="$(xprop -id "$message_window" WM_CLASS 2>&1)"
    [[ "$class" == *"not found"* ]] || fail "the message is not in the desktop's box ($class)"
    capture_message_window 1
    xdo windowfocus --sync "$message_window" >/dev/null || fail "could not focus the desktop's box"
    press_once Return
    wait_for_game_exit || fail "the desktop's box is still there after Return"
    [ "$game_status" -eq 0 ] || fail "after the desktop's box the game exited with $game_status, not 0"
    grep -q "Tinselkin::" "$work/game.err" || fail "the message did not go to standard error as well"
    ! grep -q "the desktop cannot show a message box" "$work/game.err" ||
        fail "the game said the desktop's box failed where it could be shown"
    echo "PASS: the desktop's message box where it can be shown, dismissed with Return, exit code 0"
}

# $1: the video driver to name in SDL_VIDEODRIVER, or empty to leave the choice to SDL.
test_no_display() {
    local driver="$1" label
    if [ -n "$driver" ]; then
        label="SDL_VIDEODRIVER=$driver"
    else
        label="SDL_VIDEODRIVER unset"
    fi
    copy_game
    local driver_setting=(-u SDL_VIDEODRIVER)
    [ -n "$driver" ] && driver_setting=(SDL_VIDEODRIVER="$driver")
    (cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY "${driver_setting[@]}" \
        SDL_AUDIODRIVER=dummy ./tinselkin) >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    wait_for_game_exit || fail "with no display ($label) the game still runs"
    [ "$game_status" -eq 0 ] || fail "with no display ($label) the game exited with $game_status, not 0"
    grep -q 'Tinselkin' "$work/game.err" ||
        fail "with no display ($label) the game said nothing about it on standard error"
    local extra
    extra="$(files_beside_game)"
    [ -z "$extra" ] || fail "with no display ($label) the game wrote: $extra"
    echo "standard error:"
    sed 's/^/    /' "$work/game.err"
    echo "PASS: no display ($label), a message and exit code 0"
}

# Starts the game beside its preferences file, which holds the given lines; SIGINT is let through
# (a shell ignores it in the programs it starts in the background).
start_game_with_prefs() {
    # The game writes only its own keys back: the marker shows whether it saved.
    printf '\xEF\xBB\xBF[Settings]\r\nWrittenBy = the test\r\n' >"$work/game/Tinselkin.prefs"
    local line
    for line in "$@"; do printf '%s\r\n' "$line" >>"$work/game/Tinselkin.prefs"; done
    : >"$work/game.err"
    (cd "$work/game" && exec env --default-signal=INT ./tinselkin /LOG) >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    find_game_window || fail "no visible window titled '$kTitle'"
}

# The preferences beside the game hold this line (written by the game: with CR LF).
prefs_have() {
    tr -d '\r' <"$work/game/Tinselkin.prefs" | grep -qx "$1"
}

# Sends the signal and checks the game ends with exit code 0, having saved its preferences.
end_with_signal() {
    kill -"$1" "$game_pid" 2>/dev/null || fail "the game was gone before SIG$1"
    wait_for_game_exit || fail "the game still runs after SIG$1"
    [ "$game_status" -eq 0 ] || fail "after SIG$1 the game exited with code $game_status, not 0"
    ! grep -q "WrittenBy" "$work/game/Tinselkin.prefs" && prefs_have "Language = en_GB" ||
        fail "after SIG$1 the preferences were not saved"
}

test_signals() {
    need Xvfb xdotool
    copy_game
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    local signal
    for signal in TERM INT HUP; do
        start_game_with_prefs "Language = en_GB" "GameScreen = 0"
        [ "$(window_box)" = "0 0 $kScreenW $kScreenH" ] || fail "the full screen is at/size '$(window_box)'"
        # Into the frame loop, which reads no window events in full screen: its first frame shows.
        wait_until frame_shown || fail "the full screen showed no frame"
        end_with_signal "$signal"
        prefs_have "GameScreen = 0" || fail "after SIG$signal the saved preferences lost the full screen"
        echo "full screen: SIG$signal ended the game with exit code 0 and the preferences saved"
        rm -f "$work/game/"Log*.log
    done
    echo "PASS: SIGTERM, SIGINT and SIGHUP in full screen run the quit sequence"
}

test_fallback() {
    need Xvfb xdotool
    copy_game
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    # Each: the preferences' GameScreen and ScreenMode, the ones saved at quit, and the log line.
    local cases=(
        "7|1280x720|2|1280x720|Screen fallback (Borderless):"
        "1|0x0|2|1280x720|Screen fallback (Borderless):"
        "1|1280x|2|1280x720|Screen fallback (Borderless):"
        "1|-5x-5|2|1280x720|Screen fallback (Borderless):"
        "1|16384x16384|1|${kScreenW}x${kScreenH}|Window size clamped:"
    )
    local entry screen mode saved_screen saved_mode label logs
    for entry in "${cases[@]}"; do
        IFS='|' read -r screen mode saved_screen saved_mode label <<<"$entry"
        start_game_with_prefs "Language = en_GB" "GameScreen = $screen" "ScreenMode = $mode"
        # Borderless, or the clamped window, covers the whole desktop (no window manager adds a frame).
        [ "$(window_box)" = "0 0 $kScreenW $kScreenH" ] ||
            fail "GameScreen = $screen, ScreenMode = $mode: the window is at/size '$(window_box)'"
        wait_until frame_shown || fail "GameScreen = $screen, ScreenMode = $mode: no frame shown"
        end_with_signal TERM
        prefs_have "GameScreen = $saved_screen" && prefs_have "ScreenMode = $saved_mode" ||
            fail "GameScreen = $screen, ScreenMode = $mode saved as: $(tr -d '\r' <"$work/game/Tinselkin.prefs" | tr '\n' ' ')"
        logs=("$work/game/Log "*.log)
        grep -aqF "$label"$'\t\t' "${logs[0]}" || fail "GameScreen = $screen, ScreenMode = $mode: no '$label' line in the log"
        rm -f "${logs[@]}"
        echo "GameScreen = $screen, ScreenMode = $mode: opened over the desktop, saved GameScreen = $saved_screen, ScreenMode = $saved_mode"
    done
    echo "PASS: settings that cannot open a screen start the game anyway and are mended at quit"
}

# The number of pixels of exactly this colour ("R,G,B") in a picture.
pixels_of() {
    convert "$1" -alpha off +transparent "rgb($2)" -alpha extract -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# Starts a cover window ($1: name, then its arguments); its window id lands in cover_<name>.
start_cover() {
    local name="$1"
    shift
    "$kCoverWindow" "$@" >"$work/cover-$name.out" 2>>"$work/xdotool.log" &
    cover_pids+=($!)
    # Another program's window: the game's frames do not pace it, only the guard.
    deadline_start 0
    until grep -q '^mapped ' "$work/cover-$name.out" 2>/dev/null; do
        deadline_passed && fail "the $name cover window did not show"
        sleep 0.1
    done
}

end_cover() {
    kill -TERM "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# The top-left quarter of the game's window, as the display shows it now.
grab_game_area() {
    "$kScreenGrab" "$1" 320 180 640 360 2>>"$work/xdotool.log" || fail "the screen could not be read"
}

# Whether the cover window shows whole over the game.
cover_shows() {
    grab_game_area "$work/covered.ppm"
    [ "$(pixels_of "$work/covered.ppm" 255,0,255)" -eq 60000 ]
}

# Whether the game's window shows again what it showed before it was covered.
uncovered() {
    grab_game_area "$work/after.ppm"
    [ "$(pixels_of "$work/after.ppm" 255,0,255)" -eq 0 ] &&
        [ "$(compare -metric AE "$work/before.ppm" "$work/after.ppm" null: 2>&1)" = 0 ]
}

test_repaint() {
    need Xvfb xdotool convert compare
    [ -x "$kCoverWindow" ] || fail "no cover-window helper at '$kCoverWindow'"
    # A 1280 x 720 window in the middle of a larger screen, with room for the other windows.
    kScreenW=1920 kScreenH=1080
    game_x=320 game_y=180 game_w=1280 game_h=720
    copy_game
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    # Each renderer keeps its last frame its own way: the software one in the window's image,
    # OpenGL (here Mesa's, drawn by the processor) in a texture the frames are drawn into.
    local renderer asan="${ASAN_OPTIONS:-}"
    for renderer in "" opengl; do
        if [ -n "$renderer" ]; then export SDL_RENDER_DRIVER="$renderer"; else unset SDL_RENDER_DRIVER; fi
        # In a sanitizer build, Mesa's OpenGL, unloaded at exit, leaves bytes behind that
        # LeakSanitizer cannot even name, let alone be told to ignore; the game's own leaks are
        # checked in the software renderer's run.
        [ -n "$renderer" ] && export ASAN_OPTIONS="${asan:+$asan:}detect_leaks=0"
        start_game_with_prefs "Language = en_GB" "Music = 0" "GameScreen = 1" "ScreenMode = 1280x720"
        [ "$(window_box)" = "320 180 1280 720" ] || fail "the game's window is at/size '$(window_box)'"
        xdo windowfocus --sync "$window" >/dev/null || fail "could not focus the game"
        # The main menu, where the snow shows every frame the game draws.
        skip_splashes
        # A small window elsewhere takes the focus: the game is in the background and draws nothing.
        start_cover focus 0 0 100 100 00ff00 focus
        wait_until snow_still || fail "the game went on drawing in the background"
        grab_game_area "$work/before.ppm"
        [ "$(pixels_of "$work/before.ppm" 0,0,0)" -lt 200000 ] || fail "the game's window shows nothing to compare"

        # Another window passes over the game and goes away again.
        start_cover over 400 250 300 200 ff00ff
        wait_until cover_shows || fail "the cover window did not show over the game"
        end_cover "${cover_pids[1]}"
        if ! wait_until uncovered; then
            local left differ
            left="$(pixels_of "$work/after.ppm" 255,0,255)"
            differ="$(compare -metric AE "$work/before.ppm" "$work/after.ppm" null: 2>&1)"
            fail "${renderer:-default} renderer: $left pixels of the cover window are left in the game's window, and $differ pixels differ from the game's picture before"
        fi
        [ "$(xdo getwindowfocus)" = "$(cut -d' ' -f2 "$work/cover-focus.out")" ] ||
            fail "the game took the focus back: the test did not keep it in the background"
        echo "${renderer:-default} renderer: the uncovered window shows the game's last frame again"

        end_cover "${cover_pids[0]}"
        cover_pids=()
        end_with_signal TERM
        rm -f "$work/game/"Log*.log
    done
    if [ -n "$asan" ]; then export ASAN_OPTIONS="$asan"; else unset ASAN_OPTIONS; fi
    echo "PASS: a window passing over the game in the background leaves no trace"
}

test_no_sound() {
    need Xvfb xdotool
    copy_game
    start_xvfb
    unset SDL_VIDEODRIVER
    # A driver SDL does not have, and one that has no device to open (its file cannot be made).
    local setting
    for setting in "SDL_AUDIODRIVER=nosuchdriver" "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/no/such/folder/out.raw"; do
        # shellcheck disable=SC2086
        export $setting
        start_game_with_prefs "Language = en_GB" "GameScreen = 2"
        # The sound starts before the screen opens: a game that shows its frames played on.
        wait_until frame_shown || fail "$setting: the game showed nothing: $(cat "$work/game.err")"
        end_with_signal TERM
        grep -q "Tinselkin::" "$work/game.err" && fail "$setting: the game showed a fatal message"
        local messages
        messages="$(grep -ciE 'sound|music|audio' "$work/game.err")"
        [ "$messages" -eq 1 ] || fail "$setting: $messages messages about the sound, not 1"
        grep -q "playing without music" "$work/game.err" || fail "$setting: no word that the music is off"
        echo "$setting: $(cat "$work/game.err")"
        unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
        rm -f "$work/game/"Log*.log
    done
    echo "PASS: without a sound device the game plays on, with one message"
}

# Starts the game with its standard output and error going into the pipe $work/pipe, which its
# one reader opens and closes again at once: every write of the game's finds nobody reading.
start_into_closed_pipe() {
    : >"$work/game.err"
    (exec 9<"$work/pipe" && exec 9<&-) &
    (cd "$work/game" && PATH="$(path_without_zenity)" exec ./tinselkin) >"$work/pipe" 2>&1 &
    game_pid=$!
}

test_closed_pipe() {
    need Xvfb xdotool xwininfo xprop
    copy_game
    start_xvfb -fp built-ins
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    mkfifo "$work/pipe" || fail "cannot make a pipe"
    # The message goes to standard error first, then to the game's own window.
    mv "$work/game/TinselkinData.tkn" "$work/data.tkn"
    start_into_closed_pipe
    find_message_window
    xdo windowfocus --sync "$message_window" >/dev/null || fail "could not focus the message window"
    press_once Return
    wait_for_game_exit || fail "the message window is still there after Return"
    [ "$game_status" -eq 0 ] || fail "the game writing into a closed pipe ended with $game_status, not 0"
    echo "without its data, into a closed pipe: the message window, then exit code 0"

    # A sound driver that is not there: the game says so into the pipe and plays on.
    mv "$work/data.tkn" "$work/game/TinselkinData.tkn"
    export SDL_AUDIODRIVER=nosuchdriver
    start_into_closed_pipe
    find_game_window || fail "no window titled '$kTitle' with a closed pipe and no sound"
    wait_until frame_shown || fail "the game showed nothing with a closed pipe and no sound"
    kill -TERM "$game_pid"
    wait_for_game_exit || fail "the game still runs after SIGTERM"
    [ "$game_status" -eq 0 ] || fail "without sound, into a closed pipe, the game ended with $game_status, not 0"
    echo "PASS: writes into a closed pipe never end the game: its message window, and play without sound"
}

test_display_lost() {
    need Xvfb xdotool
    copy_game
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    start_game_with_prefs "Language = en_GB" "Music = 1" "GameScreen = 2"
    skip_splashes
    press m  # a setting changed since the start: the music off
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    wait_for_game_exit || fail "the game still runs after its display went away"
    [ "$game_status" -eq 1 ] || fail "the game ended with $game_status, not 1, when its display went away"
    ! grep -q "WrittenBy" "$work/game/Tinselkin.prefs" && prefs_have "Music = 0" ||
        fail "the settings were not saved when the display went away: $(tr -d '\r' <"$work/game/Tinselkin.prefs" | tr '\n' ' ')"
    echo "PASS: the display gone, the game saved its settings (Music = 0) and ended with exit code 1"
}

# --help and --version answer without a display, a sound device or any data, and touch nothing.
test_information() {
    copy_game
    rm -f "$work/game/"Tinselkin*.tkn
    local argument expected
    for argument in --help --version; do
        case "$argument" in
            --help) expected='^Usage: tinselkin \[/LOG\]$' ;;
            --version) expected='^Tinselkin [0-9.]+$' ;;
        esac
        (cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ./tinselkin "$argument") \
            >"$work/game.out" 2>"$work/game.err"
        local status=$?
        [ "$status" -eq 0 ] || fail "$argument exited with code $status, not 0"
        head -n1 "$work/game.out" | grep -qE "$expected" || fail "$argument printed no line like '$expected'"
        [ ! -s "$work/game.err" ] || fail "$argument wrote to standard error"
        [ ! -e "$HOME/.local" ] || fail "$argument made the user's folder"
        [ -z "$(files_beside_game)" ] || fail "$argument wrote beside the game: $(files_beside_game)"
        echo "$argument: $(head -n1 "$work/game.out")"
    done
    echo "PASS: --help and --version print and end with exit code 0, without a display"
}

# Every file and folder of a tree with its size and time, to show that nothing in it changed.
tree_listing() {
    find "$1" -printf '%M %s %T@ %P\n' | LC_ALL=C sort
}

test_installed() {
    need Xvfb xdotool identify convert
    [ -d "$kInstalledTree" ] || fail "no installed tree at '$kInstalledTree'"
    case "$(realpath "$kGameSource")" in
        "$(realpath "$kInstalledTree")"/*) ;;
        *) fail "the game '$kGameSource' does not lie in the tree '$kInstalledTree'" ;;
    esac
    # The data lies in the installed data folder, not beside the game.
    [ ! -e "$(dirname "$kGameSource")/TinselkinData.tkn" ] || fail "the data archive lies beside the game"
    mkdir -p "$work/game"
    game_cwd="$work"
    game_exe="$(realpath "$kGameSource")"
    tree_listing "$kInstalledTree" >"$work/tree.before"

    start_at_main_menu in_place
    echo "the installed game shows its main menu"
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape on the main menu"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"

    grep -q "GameScreen" "$save_dir/Tinselkin.prefs" 2>/dev/null ||
        fail "no preferences written to the user's folder '$save_dir' at quit"
    tree_listing "$kInstalledTree" >"$work/tree.after"
    diff "$work/tree.before" "$work/tree.after" >"$work/tree.diff" ||
        { cat "$work/tree.diff" >&2; fail "the game changed the installed tree"; }
    [ -z "$(find "$work" -maxdepth 1 -newer "$work/tree.before" -name 'Tinselkin*')" ] ||
        fail "the game wrote into its working folder"
    echo "PASS: installed game started from its tree, main menu, quit; settings in the user's folder, tree unchanged"
}

# The recording's length in bytes now: where in it a move made now is.
recorded_bytes() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
# Bytes of recording a second (16-bit stereo at 44100 Hz).
readonly kRecordedPerSecond=$((44100 * 4))

# Waits until the recording holds $1 seconds more than it did at byte $2. The recording grows as
# the sound plays, at its own pace, which is the progress here: kWaitFrames frames of the game
# with the recording standing still have failed.
wait_recorded() {
    local size last=-1
    deadline_start
    while size="$(recorded_bytes)"; [ "$size" -lt $(( $2 + ${1/./} * kRecordedPerSecond / 10 )) ]; do
        [ "$size" != "$last" ] && deadline_progress && last="$size"
        deadline_passed && fail "the recording did not grow by $1 s: it stopped at $size bytes"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while it was recorded"
        sleep 0.1
    done
}

test_effects_recorded() {
    need Xvfb xdotool identify convert
    [ -x "$kSoundDiff" ] || fail "no tk_sound_diff at '$kSoundDiff'"
    copy_game
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=disk
    # The music alone, from its start, on the main menu.
    export SDL_DISKAUDIOFILE="$work/music.raw"
    start_game_window
    skip_splashes
    wait_recorded 8.0 0
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape (music only)"

    # The same start, then Start chosen and a card turned, each noted by where the recording was.
    export SDL_DISKAUDIOFILE="$work/moves.raw"
    start_game_window
    skip_splashes
    local at_start at_card
    xdo mousemove --window "$window" 640 $((kMenuTop + 190)) >/dev/null
    at_start="$(recorded_bytes)"
    xdotool click 1 || fail "could not click Start"
    at_start="$at_start:$(recorded_bytes)"
    wait_until panel_hidden || fail "Start did not begin a game"
    # The menu choice's sound lasts about 1.4 s: the card is turned once it has died away.
    wait_recorded 2.0 "${at_start#*:}"
    xdo mousemove --window "$window" "$(card_mid_x 0)" "$(card_mid_y 0)" >/dev/null
    at_card="$(recorded_bytes)"
    xdotool click 1 || fail "could not click a card"
    at_card="$at_card:$(recorded_bytes)"
    wait_recorded 1.0 "${at_card#*:}"
    press Escape
    wait_until menu_shown || fail "Escape on the board did not open the menu"
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape, Escape (with moves)"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status"
    "$kSoundDiff" "$work/music.raw" "$work/moves.raw" "$at_start" "$at_card" | tee "$work/sound.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail "the moves' effects are not where they were made (above)"
    [ -n "${TK_E2E_KEEP:-}" ] && cp "$work/sound.txt" "$TK_E2E_KEEP-sound.txt"
    echo "PASS: the menu choice and the card turn are heard over the music, just after each"
}

# The cards of a 1280 x 720 screen: on the 8 x 6 board 110 pixels, 120 apart, the first at
# (165, 5); numbered along the rows from 0. A smaller board has the same cards, centred where the
# 8 x 6 board's centre is (set_board).
board_cols=8
board_rows=6
board_card=110
board_left=165
board_top=5
set_board() {
    board_cols=$1 board_rows=$2
    board_left=$(( (game_w - 8 * board_card - 80) / 2 + 5 + (8 - board_cols) * (board_card + 10) / 2 ))
    board_top=$(( (game_h - 6 * board_card - 60) / 2 + 5 + (6 - board_rows) * (board_card + 10) / 2 ))
}
board_cards() { echo $((board_cols * board_rows)); }
card_mid_x() { echo $((board_left + (board_card + 10) * ($1 % board_cols) + board_card / 2)); }
card_mid_y() { echo $((board_top + (board_card + 10) * ($1 / board_cols) + board_card / 2)); }

# A card chosen as a player would: clicked, or with play_by=keys reached with the arrows (the
# focus starts on the top-left place of a new deal) and turned with Return.
play_by=mouse
click_card() {
    if [ "$play_by" = keys ]; then
        focus_to $(($1 % board_cols)) $(($1 / board_cols))
        press Return
        return
    fi
    xdo mousemove --window "$window" "$(card_mid_x "$1")" "$(card_mid_y "$1")" click 1 >/dev/null ||
        fail "xdotool could not click card $1"
}

# The sum of the differences between two faces, into $distance (no subshell: it runs a thousand
# times a game).
face_distance() {
    local -a a=($1) b=($2)
    local i d
    distance=0
    for i in "${!a[@]}"; do
        d=$((a[i] - b[i]))
        distance=$((distance + (d < 0 ? -d : d)))
    done
}

# Reads the cards numbered in the arguments off the screen at one moment: for each card n, its
# warm pixels into seen_warm[n] and its face, as 4 x 4 averaged colours, into seen_face[n]; with
# read_snow set, the snow's hash (snow_hash) of that same moment into seen_snow, for the deadline
# (it makes the reading larger, and slower: a face that starts to fade is best read at once).
# Snowflakes pass behind the cards; two different pictures differ by far more than a fading one.
seen_warm=()
seen_face=()
seen_snow=""
read_cards() {
    local rects=() n out line i=0
    local -a cards=("$@")
    for n in "$@"; do
        rects+=($((board_left + (board_card + 10) * (n % board_cols) + 10))
            $((board_top + (board_card + 10) * (n / board_cols) + 10)) $((board_card - 20)) $((board_card - 20)))
    done
    seen_snow=""
    [ -n "${read_snow:-}" ] && rects+=(0 0 80 "$game_h")
    out="$(look "${rects[@]}")" || fail "the screen could not be read"
    while read -r line; do
        if [ "$i" -eq ${#cards[@]} ]; then
            line="${line#* }"
            seen_snow="${line%% *}"
            break
        fi
        n="${cards[i]}"
        i=$((i + 1))
        seen_warm[n]="${line%% *}"
        seen_face[n]="$(cut -d' ' -f3- <<<"$line")"
    done <<<"$out"
}
# Of the cards last read: face down (its back), gone (nothing warm of it left: it has gone, or
# is in the last frames of its fade), or whole (a face, all of it shown).
card_down() { face_distance "${seen_face[$1]}" "$back_face"; [ "$distance" -lt 60 ]; }
card_gone() { [ "${seen_warm[$1]}" -eq 0 ]; }
card_whole() { ! card_down "$1" && [ "${seen_warm[$1]}" -ge 4000 ]; }

# Clicks card $1 and waits until it shows its face. The game takes no card while the last pair
# still fades (32 frames), and a card can look gone well before its fade ends: a click still face
# down 40 frames later came too soon and is made again (a click on a face-up card does nothing).
# A click the game never takes fails.
turn_card() {
    click_card "$1"
    local frames=0 last now read_snow=1
    last="$(snow_hash)" || fail "the screen could not be read"
    deadline_start
    until read_cards "$1" && ! card_down "$1"; do
        now="$seen_snow"
        deadline_passed "$now" && fail "card $1 did not turn when it was clicked (move $((moves + 1)))"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while card $1 turned"
        [ "$now" != "$last" ] && frames=$((frames + 1)) last="$now"
        if [ "$frames" -ge 40 ]; then
            click_card "$1"
            frames=0
        fi
    done
}

# Turns card $2 with $1 already face up, and waits for the game to settle the pair (as play_pair).
# The faces read while both cards look whole are kept in face[]: a wrong pair's always, as they
# stay face up and unchanged until they turn back. A pair found starts to fade as its second card
# shows, so its faces are kept only for a card not seen before, marked in faded[]; with
# read_behind set, what lies behind each such card's place is read once it has gone, into
# behind[] (photo_face weighs a faded face against it).
play_pair_second() {
    local a="$1" b="$2" whole="" read_snow="" face_a="" face_b=""
    click_card "$b"
    pair_found=""
    deadline_start
    while [ -z "$pair_found" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while cards $a and $b settled"
        # The first look, which most often finds the faces whole, with nothing else in it: a pair
        # found starts to fade as its second card shows. The deadline starts counting from the next.
        read_cards "$a" "$b"
        read_snow=1
        deadline_passed "$seen_snow" && fail "cards $a and $b neither turned back nor went"
        if card_whole "$a" && card_whole "$b"; then
            [ -z "$whole" ] && face_a="${seen_face[a]}" face_b="${seen_face[b]}" whole=1
        elif card_down "$a" && card_down "$b"; then
            [ -n "$whole" ] || fail "cards $a and $b turned back before both were seen"
            pair_found=0
        elif card_gone "$a" && card_gone "$b"; then
            wait_frames 10
            pair_found=1
        fi
    done
    if [ "$pair_found" = 0 ]; then
        face[a]="$face_a" face[b]="$face_b" faded[a]="" faded[b]="" behind[a]="" behind[b]=""
        return
    fi
    [ -n "$whole" ] || return 0
    local kept=()
    [ -z "${face[a]:-}" ] && face[a]="$face_a" faded[a]=1 kept+=("$a")
    [ -z "${face[b]:-}" ] && face[b]="$face_b" faded[b]=1 kept+=("$b")
    [ -n "${read_behind:-}" ] && [ ${#kept[@]} -gt 0 ] && read_places_behind "${kept[@]}"
}

# Reads what lies behind the card places numbered in the arguments, their cards gone, into
# behind[]: the board's background, as 4 x 4 means like a face. Snowflakes pass over the places,
# so each mean is the least of three readings some frames apart (a flake only brightens). The
# first comes 34 frames after the cards looked gone, when their fade (32 frames from the moment
# the second card showed, before they looked gone) has surely ended.
read_places_behind() {
    local n i look
    local -a least now
    wait_frames 24
    for n in "$@"; do behind[n]=""; done
    for look in 1 2 3; do
        [ "$look" -gt 1 ] && wait_frames 12
        read_cards "$@"
        for n in "$@"; do
            now=(${seen_face[n]})
            least=(${behind[n]:-${seen_face[n]}})
            for i in "${!now[@]}"; do
                [ "${now[i]}" -lt "${least[i]}" ] && least[i]="${now[i]}"
            done
            behind[n]="${least[*]}"
        done
    done
}

# Turns cards $1 and $2 and waits for the game to settle them: pair_found becomes 1 once both
# have gone (and the fade has ended: the game takes no card while a pair goes), 0 once both are
# face down again. The faces of a wrong pair are kept in face[], and the first card's as it shows
# alone, before the second is turned: nothing of it can fade yet. Counts a move.
face=()
faded=()
behind=()
play_pair() {
    turn_card "$1"
    if card_whole "$1"; then
        face[$1]="${seen_face[$1]}" faded[$1]="" behind[$1]=""
    fi
    moves=$((moves + 1))
    play_pair_second "$1" "$2"
}

# Plays a whole game as someone with a perfect memory: turns the cards two by two to see them,
# then turns each pair found. `extra` wrong pairs first (cards 0 and 1 again and again, once
# they are known to differ) make a game of more moves. Leaves the number of moves in $moves.
win_by_memory() {
    local extra="$1" k a b
    local -a gone=()
    face=() faded=() behind=()
    moves=0
    read_cards 0
    back_face="${seen_face[0]}"
    local last=$(($(board_cards) - 1))
    for k in $(seq 0 $(($(board_cards) / 2 - 1))); do
        a=$((2 * k)) b=$((2 * k + 1))
        play_pair "$a" "$b"
        if [ "$pair_found" = 1 ]; then gone[a]=1 gone[b]=1; fi
    done
    for k in $(seq 1 "$extra"); do
        [ -n "${gone[0]:-}" ] && fail "cards 0 and 1 were a pair: no wrong pair to turn"
        play_pair 0 1
    done
    local best partner other
    for a in $(seq 0 "$last"); do
        [ -n "${gone[a]:-}" ] && continue
        best=999999 partner=-1
        for other in $(seq 0 "$last"); do
            { [ "$other" -eq "$a" ] || [ -n "${gone[other]:-}" ]; } && continue
            face_distance "${face[a]}" "${face[other]}"
            [ "$distance" -lt "$best" ] && best="$distance" partner="$other"
        done
        [ "$partner" -ge 0 ] || fail "no partner left for card $a"
        play_pair "$a" "$partner"
        [ "$pair_found" = 1 ] || fail "cards $a and $partner, whose faces looked alike, were no pair"
        gone[a]=1 gone[partner]=1
    done
}

# The rows of the result under the well-done picture (700 x 300, centred) of a 1280 x 720 screen.
readonly kResultTop=$(( (720 - 300) / 2 + 300 ))

# Waits for the well-done screen, faded in (over 32 frames from the last pair's going, which
# win_by_memory has seen), and snaps it into $1.
snap_well_done() {
    wait_frames 34
    # The last pair can look gone before its fade ends, so the fade-in may still be going: wait
    # until the ribbon in the picture's middle (opaque, nothing shows through it) stands still.
    local before now
    local ribbon=($((game_w / 2 - 150)) $((game_h / 2 - 20)) 300 40)
    before="$(look "${ribbon[@]}")" || fail "the screen could not be read"
    deadline_start
    while :; do
        wait_frames 2
        now="$(look "${ribbon[@]}")" || fail "the screen could not be read"
        [ "$now" = "$before" ] && break
        deadline_passed && fail "the well-done picture did not settle"
        before="$now"
    done
    snap || fail "no screenshot of the well-done screen"
    cp "$work/screen.ppm" "$1"
}

# Pixels near white (the result's text) in a rectangle of a picture.
white_pixels() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 90% \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

best_file_moves() {
    tr -d '\r' <"$save_dir/Tinselkin.best" 2>/dev/null | sed -n 's/^Moves = //p'
}

test_best() {
    need Xvfb xdotool identify convert compare
    start_at_main_menu
    click 640 $((kMenuTop + 190))  # Start
    wait_until panel_hidden || fail "Start did not begin a game"
    win_by_memory 0
    local first=$moves
    snap_well_done "$work/won1.ppm"
    local lines
    lines="$(white_pixels "$work/won1.ppm" 340 "$kResultTop" 600 90)"
    [ "${lines:-0}" -gt 300 ] || fail "no result under the well-done picture (${lines:-0} white pixels)"
    [ "$(best_file_moves)" = "$first" ] || fail "the best file says '$(best_file_moves)' moves, the game took $first"
    echo "first game won in $first moves; the result shows ($lines white pixels) and its best is kept"

    click 640 360  # back to the menu
    wait_until menu_shown || fail "a click on the well-done screen did not open the menu"
    click 640 $((kMenuTop + 520))  # Quit
    wait_until prompt_shown || fail "Quit did not ask whether to quit"
    click $(( (1280 - 540) / 2 + 20 + 15 )) $((kMenuTop + 320))  # Yes
    wait_for_game_exit || fail "the game still runs after Quit and Yes"

    start_game_window
    skip_splashes
    click 640 $((kMenuTop + 190))  # Start
    wait_until panel_hidden || fail "Start did not begin the second game"
    win_by_memory 4
    local second=$moves
    [ "$second" -gt "$first" ] || fail "the second game took $second moves, not more than $first"
    snap_well_done "$work/won2.ppm"
    [ "$(best_file_moves)" = "$first" ] || fail "the best file says '$(best_file_moves)' after a worse game, not $first"

    # The moves line: "Moves: 52   Best: 47" centred. Its left half names this game's moves, which
    # differ; its right half the best, the same in both games. Only the white of the text counts:
    # the snow behind it is darkened grey.
    local line_y=$((kResultTop + 4)) left right half
    for half in 380 660; do
        convert "$work/won1.ppm" -crop "240x36+$half+$line_y" +repage -colorspace Gray -threshold 85% "$work/half1-$half.png"
        convert "$work/won2.ppm" -crop "240x36+$half+$line_y" +repage -colorspace Gray -threshold 85% "$work/half2-$half.png"
    done
    left="$(compare -metric AE "$work/half1-380.png" "$work/half2-380.png" null: 2>&1)"
    right="$(compare -metric AE "$work/half1-660.png" "$work/half2-660.png" null: 2>&1)"
    echo "moves line, this game's half: $left pixels differ; the best's half: $right"
    [ "${left%% *}" -gt 30 ] 2>/dev/null || fail "this game's moves look the same as the first game's ($left pixels differ)"
    [ "${right%% *}" -lt 10 ] 2>/dev/null || fail "the best shown changed after a worse game ($right pixels differ)"
    [ -n "${TK_E2E_KEEP:-}" ] && convert "$work/won1.ppm" "$TK_E2E_KEEP-1.png" && convert "$work/won2.ppm" "$TK_E2E_KEEP-2.png"
    click 640 360
    wait_until menu_shown || fail "a click on the second well-done screen did not open the menu"
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape on the menu"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    echo "PASS: won in $first then $second moves; the first game's best stays, shown and kept"
}

# The whole game with the keys on the smallest board: the settings chosen by keys (the board
# two steps left, to 4 x 3), New Game by Return, every pair found with the arrows and Return.
# The board is the small one (its cards where a 4 x 3 board stands, nothing where the 8 x 6
# board's corner would be), the solo game shows its moves, and its best is kept for its board.
test_family_keys() {
    need Xvfb xdotool identify convert compare
    start_at_main_menu
    press Down  # the first shows the ring on New Game, where the focus starts
    press Down
    press Return
    wait_until settings_shown || fail "Down and Return on the menu did not open the settings"
    # Language, Music, Sounds, Display mode, then the board (the greyed resolution of borderless
    # is passed over).
    press Down
    press Down
    press Down
    press Down
    local before
    before="$(panel_hash 290 395 280 40)"
    press Left
    press Left
    wait_until settings_row_changed 415 "$before" || fail "Left on the board row changed nothing"
    snap && keep_shot settings-board
    press Down  # players
    press Down  # the computer
    press Down  # OK: the cards' row, with no set to choose, is passed over
    press Return  # OK
    wait_until menu_shown || fail "OK on the settings did not return to the menu"
    press Up  # from Settings, where the focus came back, past the greyed Continue
    press Return  # New Game
    wait_until panel_hidden || fail "Return on New Game did not deal"
    set_board 4 3
    local corner
    corner="$(look 165 5 110 110)" || fail "the screen could not be read"
    [ "${corner%% *}" -eq 0 ] || fail "a card shows where the 8 x 6 board's corner is, on the 4 x 3 board"
    read_cards 0 3 8 11
    back_face="${seen_face[0]}"
    [ "${seen_warm[0]}" -gt 4000 ] && card_down 3 && card_down 8 && card_down 11 ||
        fail "no card backs where the 4 x 3 board's corners are"
    snap && keep_shot board-4x3
    play_by=keys focus_c=0 focus_r=0
    win_by_memory 0
    snap_well_done "$work/won.ppm"
    local lines
    lines="$(white_pixels "$work/won.ppm" 340 "$kResultTop" 600 90)"
    [ "${lines:-0}" -gt 300 ] || fail "no moves and time under the well-done picture (${lines:-0} white pixels)"
    [ -n "${TK_E2E_SHOTS:-}" ] && cp "$work/won.ppm" "$TK_E2E_SHOTS/well-done-4x3.png"
    local best
    best="$(tr -d '\r' <"$save_dir/Tinselkin.best" 2>/dev/null)"
    grep -qx "\[Best 4x3\]" <<<"$best" && grep -qx "Moves = $moves" <<<"$best" ||
        fail "the 4 x 3 board's best of $moves moves is not kept: $(echo $best)"
    ! grep -qx "\[Best\]" <<<"$best" || fail "a 4 x 3 game was kept as the 8 x 6 board's best"
    press Return  # the well-done screen dismissed
    wait_until menu_shown || fail "Return on the well-done screen did not open the menu"
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape on the menu"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    tr -d '\r' <"$save_dir/Tinselkin.prefs" | grep -qx "Board = 4x3" || fail "the board chosen is not in the preferences"
    echo "PASS: a 4 x 3 board chosen and won with the keys alone in $moves moves; its best kept for its board"
}

# Warm colours for made-up photos (every pixel of a face warm, as card_whole counts faces), and
# the photos themselves: photo N of a set is two halves, colour A on the left and B on the right,
# the Nth of the pairs A, B of different colours, at $1 x $2 pixels as a camera might take them.
readonly kPhotoColours=("220 40 40" "240 150 30" "235 215 60" "235 110 160" "140 70 20" "190 50 120")
photo_pair() {  # the colours of photo $1 (0 to 29): sets photo_a and photo_b
    local k=0 a b
    for a in 0 1 2 3 4 5; do
        for b in 0 1 2 3 4 5; do
            [ "$a" -eq "$b" ] && continue
            [ "$k" -eq "$1" ] && { photo_a=$a photo_b=$b; return; }
            k=$((k + 1))
        done
    done
}
make_photo() {  # make_photo N WIDTH HEIGHT FILE
    photo_pair "$1"
    local -a ca=(${kPhotoColours[photo_a]}) cb=(${kPhotoColours[photo_b]})
    convert -size "$2x$3" "xc:rgb(${ca[0]},${ca[1]},${ca[2]})" \
        -fill "rgb(${cb[0]},${cb[1]},${cb[2]})" -draw "rectangle $(($2 / 2)),0 $2,$3" \
        -quality 90 "$4" || fail "cannot make the photo $4"
}
# Whether the mean colour $1 $2 $3 is photo colour $4, perhaps darker: the colour scaled to the
# mean's brightness lies within 40 of it.
photo_colour() {
    local -a c=(${kPhotoColours[$4]})
    local scale=$(( 1000 * ($1 + $2 + $3) / (c[0] + c[1] + c[2]) )) d i
    local -a m=("$1" "$2" "$3")
    [ "$scale" -ge 500 ] && [ "$scale" -le 1050 ] || return 1
    distance=0
    for i in 0 1 2; do
        d=$(( 1000 * m[i] - scale * c[i] ))
        distance=$(( distance + (d < 0 ? -d : d) ))
    done
    [ $((distance / 1000)) -lt 40 ]
}
# Whether the 4 x 4 means $1 show a photo of two halves: the top-left cell one of the colours, the
# top-right cell another. With $2, what lay behind the card (read_places_behind), $1 may also be
# a face read as its pair faded (photo_faded).
photo_face() {
    local -a m=($1)
    local left="" right="" i
    for i in 0 1 2 3 4 5; do
        photo_colour "${m[0]}" "${m[1]}" "${m[2]}" "$i" && left=$i
        photo_colour "${m[9]}" "${m[10]}" "${m[11]}" "$i" && right=$i
    done
    [ -n "$left" ] && [ -n "$right" ] && [ "$left" != "$right" ] && return 0
    [ -n "${2:-}" ] && photo_faded "$1" "$2"
}

# The least opacity, in 32nds, at which a fading face still counts as a photo: below half, what
# shows through the card outweighs it (a fading winter card can then be taken for a faint photo).
readonly kFadedLeast=16
# Whether the 4 x 4 means $1 are a photo of two halves laid at one opacity, from whole down to
# kFadedLeast, over what lies behind its place, $2: its left two columns of cells one colour of the
# set, its right two another. A found pair fades over 32 frames from the moment its second card
# shows, and a busy machine can read that card only some frames later. Behind the card lies the
# board (the background, read once the card had gone), darkened by up to half by the card's shadow
# (it fades with the card), and perhaps a snowflake, white over up to 60% of a cell, which falls
# behind the cards: the flake may be there at one reading and not the other.
photo_faded() {
    awk -v face="$1" -v behind="$2" -v colours="${kPhotoColours[*]}" -v least="$kFadedLeast" '
    # How far cell x (0 to 15) is from colour i laid at opacity a over its place, darkened to k.
    function fit(x, i, a, k,    s, ch, y, d, e, best) {
        best = 1e9
        for (s = 0; s <= 0.601; s += 0.05) {
            e = 0
            for (ch = 1; ch <= 3; ch++) {
                y = k * (b[3 * x + ch] + s * (255 - b[3 * x + ch]))
                d = m[3 * x + ch] - (a * c[3 * i + ch] + (1 - a) * y)
                e += d < 0 ? -d : d
            }
            if (e < best) best = e
        }
        return best
    }
    # Whether all eight cells of a half (the columns from c0) are colour i.
    function half(c0, i, a, k,    r) {
        for (r = 0; r < 4; r++)
            if (fit(4 * r + c0, i, a, k) >= 40 || fit(4 * r + c0 + 1, i, a, k) >= 40) return 0
        return 1
    }
    BEGIN {
        if (split(face, m, " ") != 48 || split(behind, b, " ") != 48) exit 1
        n = split(colours, c, " ") / 3
        for (o = 32; o >= least; o--)
            for (k = 0.5; k <= 1.001; k += 0.125) {
                for (i = 0; i < n; i++) {
                    left[i] = half(0, i, o / 32, k)
                    right[i] = half(2, i, o / 32, k)
                }
                for (i = 0; i < n; i++)
                    for (j = 0; j < n; j++)
                        if (i != j && left[i] && right[j]) exit 0
            }
        exit 1
    }'
}

# Whether card $1 of the game just won showed a photo of the set, as win_by_memory saw it; if not,
# photo_note says what was seen.
photo_shown() {
    photo_note="${face[$1]:-}"
    if [ -z "$photo_note" ]; then
        photo_note="the card was never seen whole"
        return 1
    fi
    [ -n "${faded[$1]:-}" ] && photo_note="$photo_note (read as its pair faded, over ${behind[$1]:-nothing read})"
    photo_face "${face[$1]}" "${behind[$1]:-}"
}

# From the main menu: the settings, the Cards row's arrow ($1: previous or next) $2 times, OK,
# New Game.
deal_card_set() {
    click_menu 340 350  # Settings
    wait_until settings_shown || fail "no settings screen"
    local i x=579
    [ "$1" = previous ] && x=279
    for i in $(seq "$2"); do click_settings_arrow "$x" 520; done
    snap && keep_shot "settings-cards-$1-$2"
    click_menu 110 580  # OK
    wait_until menu_shown || fail "OK on the settings did not return to the menu"
    click_menu 340 190  # New Game
    wait_until panel_hidden || fail "New Game did not deal"
}

test_photos() {
    need Xvfb xdotool identify convert compare
    copy_game
    local sets="$save_dir/Card sets" n
    mkdir -p "$sets/Photos" "$sets/Mixed"
    for n in $(seq 0 23); do make_photo "$n" 1600 1200 "$sets/Photos/photo $n.jpg"; done
    for n in $(seq 24 29); do make_photo "$n" 900 1200 "$sets/Mixed/IMG_$n.JPG"; done
    # Broken files among them: a JPEG cut off in its header, a text named as a picture, and a PNG
    # whose header claims 100000 x 100000 pixels.
    head -c 100 "$sets/Mixed/IMG_24.JPG" >"$sets/Mixed/cut.jpg"
    echo "not a photo" >"$sets/Mixed/notes.jpg"
    printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0\0\0\0\0' \
        >"$sets/Mixed/huge.png"
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    start_game_window /LOG
    skip_splashes

    # The sets by name: Mixed, then Photos.
    deal_card_set next 2
    set_board 8 6
    snap && keep_shot board-photos
    # A card whose pair was found by chance is read only as it fades: what lies behind it is read
    # too, for photo_face.
    local read_behind=1
    win_by_memory 0
    for n in $(seq 0 47); do
        photo_shown "$n" || fail "card $n showed no photo of the set: $photo_note"
    done
    snap_well_done "$work/won.ppm"
    echo "the set of 24 photos dealt on the 8 x 6 board and won in $moves moves"
    click 640 360
    wait_until menu_shown || fail "a click on the well-done screen did not open the menu"

    # Mixed: nine pictures, six of them photos. It fills only the 4 x 3 board, which the settings
    # then offer alone.
    deal_card_set previous 1
    set_board 4 3
    local corner
    corner="$(look 165 5 110 110)" || fail "the screen could not be read"
    [ "${corner%% *}" -eq 0 ] || fail "a card shows where the 8 x 6 board's corner is: the set's board is not 4 x 3"
    win_by_memory 0
    for n in $(seq 0 11); do
        photo_shown "$n" || fail "card $n of the broken set showed no photo: $photo_note"
    done
    echo "the set with broken files dealt on the 4 x 3 board and won in $moves moves"
    snap_well_done "$work/won2.ppm"
    click 640 360
    wait_until menu_shown || fail "a click on the well-done screen did not open the menu"
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape on the menu"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    tr -d '\r' <"$save_dir/Tinselkin.prefs" | grep -qx "CardSet = Mixed" || fail "the set chosen is not in the preferences"
    local logs=("$save_dir/Log "*.log) passed
    [ -f "${logs[0]}" ] || fail "no log in '$save_dir' after a run with /LOG"
    passed="$(grep -a 'passed over' "${logs[0]}" || true)"
    # Only broken files are passed over (which of them a deal draws is the deal's chance).
    if grep -av -e "cut.jpg passed over" -e "notes.jpg passed over" -e "huge.png passed over" <<<"$passed" | grep -q .; then
        fail "a good photo was passed over: $passed"
    fi
    echo "passed over, as the log says: $(grep -c . <<<"$passed") broken files"
    echo "PASS: a set of 24 photos chosen in the settings, dealt and won; a set with broken files dealt on the board it fills and won"
}

test_continue() {
    need Xvfb xdotool identify convert compare
    start_at_main_menu
    click 640 $((kMenuTop + 190))  # Start
    wait_until panel_hidden || fail "Start did not begin a game"
    set_board 8 6
    read_cards 0
    back_face="${seen_face[0]}"
    moves=0
    local -a found=()
    play_pair 0 1
    found[0]=$pair_found
    play_pair 2 3
    found[2]=$pair_found
    # (A pair found by chance may have gone before it was seen whole: only wrong pairs' faces are
    # compared below.)
    local -a before=("${face[0]:-}" "${face[1]:-}" "${face[2]:-}" "${face[3]:-}")
    [ -f "$save_dir/Tinselkin.game" ] || fail "no game kept after two pairs settled"
    kill -KILL "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    echo "two pairs turned (found: ${found[0]}, ${found[2]}), the game killed"

    start_game_window
    skip_splashes
    snap || fail "no screenshot of the menu"
    local level
    level="$(brightest 540 $((kMenuTop + 250)) 200 40)"
    [ -n "$level" ] && [ "$level" -ge 230 ] || fail "Continue is greyed after the restart (brightest $level)"
    keep_shot menu-continue
    click 640 $((kMenuTop + 250))  # Continue
    wait_until panel_hidden || fail "Continue did not bring back the board"
    read_cards 0 1 2 3
    local n
    for n in 0 2; do
        if [ "${found[n]}" = 1 ]; then
            card_gone "$n" && card_gone $((n + 1)) || fail "cards $n and $((n + 1)) were found, and are back"
        else
            card_down "$n" && card_down $((n + 1)) || fail "cards $n and $((n + 1)) are not face down after Continue"
        fi
    done
    snap && keep_shot board-continued
    # The cards that stayed show the faces they showed before the kill.
    for n in 0 2; do
        [ "${found[n]}" = 1 ] && continue
        play_pair "$n" $((n + 1))
        [ "$pair_found" = 0 ] || fail "cards $n and $((n + 1)), a wrong pair before, went as a pair"
        face_distance "${face[n]}" "${before[n]}"
        [ "$distance" -lt 150 ] || fail "card $n shows another face after Continue ($distance)"
        face_distance "${face[n + 1]}" "${before[n + 1]}"
        [ "$distance" -lt 150 ] || fail "card $((n + 1)) shows another face after Continue ($distance)"
    done
    press_once Escape
    wait_until menu_shown || fail "Escape on the board did not open the menu"
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape on the menu"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    [ -f "$save_dir/Tinselkin.game" ] || fail "the game in progress was not kept at the quit"
    echo "PASS: two pairs turned, the game killed and started again: Continue brings back the same board"
}

# Whose turn it is, from the frame of the players' boxes: the box of the one to play is framed in
# gold (warm), the others are not. The first seat stands in the left margin, the computer (the
# last of two) in the right. Sets turn_side to left, right or none.
turn_side=""
read_turn() {
    local out left right
    out="$(look 50 150 10 420 $((game_w - 60)) 150 10 420)" || return 1
    left="$(head -n1 <<<"$out" | cut -d' ' -f1)" right="$(tail -n1 <<<"$out" | cut -d' ' -f1)"
    turn_side=none
    [ "$left" -gt 300 ] && turn_side=left
    [ "$right" -gt 300 ] && turn_side=right
    return 0
}

# Bands of gold rows (a winner's lines) and of white rows in the result under the well-done
# picture: "GOLD WHITE".
result_bands() {
    local height=$((720 - kResultTop - 4)) colour
    for colour in '(r > 0.8 && g > 0.62 && b < 0.5)' '(r > 0.9 && g > 0.9 && b > 0.9)'; do
        convert "$1" -crop "600x$height+340+$((kResultTop + 4))" +repage -fx "$colour ? 1 : 0" \
            -scale "1x$height!" -depth 16 txt:- 2>/dev/null |
            awk -F'[(,)]' 'NR > 1 { on = $3 / 65535 > 0.004; if (on && !was) n++; was = on } END { print n + 0 }'
    done | paste -sd' '
}

# A 6 x 4 game against the hard computer, chosen with the mouse in the settings: the person plays
# its turns (poorly: a second card it knows to differ from the first, when it knows one), the
# computer takes its own turns by itself, and the game ends on the well-done screen with a winner,
# the computer: its lines in gold, the person's in white. A game of several players keeps no best.
test_family_computer() {
    need Xvfb xdotool identify convert compare
    start_at_main_menu
    click_menu 340 350  # Settings
    wait_until settings_shown || fail "no settings screen"
    click_settings_arrow 279 415  # the board: 6 x 4
    local i
    for i in 1 2 3; do click_settings_arrow 579 485; done  # the computer: hard
    snap && keep_shot settings-computer
    click_menu 110 580  # OK
    wait_until menu_shown || fail "OK on the settings did not return to the menu"
    click_menu 340 190  # New Game
    wait_until panel_hidden || fail "New Game did not deal"
    set_board 6 4
    wait_until read_turn || fail "the players' boxes could not be read"
    [ "$turn_side" = left ] || fail "the first turn is not the person's, framed on the left ($turn_side)"
    snap && keep_shot board-6x4-computer

    # The game's progress, not the time it takes, is what the whole game is held to: a card gone,
    # the turn passing, or a move of the person's. The computer's turn takes about 36 frames a card
    # and 80 for a wrong pair to turn back: kWaitFrames frames without any progress have failed
    # (each look below waits 2 frames). However it goes, the person needs far fewer than four
    # moves a card to see every card and the computer to take them all.
    local cards=$(($(board_cards))) person=0 person_moves=0 computer_turns=0
    local progress="" stalled=0 stalled_since=$SECONDS max_moves=$((4 * $(board_cards)))
    local -a gone=() known=()
    face=()
    read_cards 0
    back_face="${seen_face[0]}"
    while :; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended during play"
        # The cards the computer took are gone.
        local present=() n
        for n in $(seq 0 $((cards - 1))); do [ -z "${gone[n]:-}" ] && present+=("$n"); done
        [ ${#present[@]} -eq 0 ] && break
        [ "$person_moves" -gt "$max_moves" ] && fail "the game did not end within $max_moves of the person's moves"
        read_turn || fail "the players' boxes could not be read"
        if [ "$progress" != "${#present[@]} $turn_side $person_moves" ]; then
            progress="${#present[@]} $turn_side $person_moves" stalled=0 stalled_since=$SECONDS
        fi
        [ "$stalled" -ge $kWaitFrames ] &&
            fail "the game stood still: no card went, the turn stayed ($turn_side) (the wait lasted $stalled frames of the game)"
        [ $((SECONDS - stalled_since)) -ge $kGuardSeconds ] &&
            fail "the game stood still: no card went, the turn stayed ($turn_side) (the wall-clock guard of $kGuardSeconds s fired, after $stalled frames of the game)"
        if [ "$turn_side" != left ]; then
            [ "$turn_side" = right ] && computer_turns=$((computer_turns + 1))
            read_cards "${present[@]}"
            for n in "${present[@]}"; do card_gone "$n" && gone[n]=1; done
            # The last two cards are the last pair: both face up, they fade (32 frames) and the
            # well-done screen comes over the board at once, its picture over the middle cards,
            # which a look now and then may never find gone. The well-done screen is checked after.
            if [ ${#present[@]} -eq 2 ] && ! card_down "${present[0]}" && ! card_down "${present[1]}"; then
                gone[present[0]]=1 gone[present[1]]=1
                wait_frames 32
            fi
            wait_frames 2
            stalled=$((stalled + 2))
            continue
        fi
        # The person's turn: every card face down (a wrong pair has turned back).
        read_cards "${present[@]}"
        local settled=1
        for n in "${present[@]}"; do
            if card_gone "$n"; then gone[n]=1; settled=0; elif ! card_down "$n"; then settled=0; fi
        done
        [ "$settled" = 1 ] || { wait_frames 2; stalled=$((stalled + 2)); continue; }
        person_moves=$((person_moves + 1))
        local a=-1 b=-1
        for n in "${present[@]}"; do [ -z "${known[n]:-}" ] && { a=$n; break; }; done
        [ "$a" -ge 0 ] || a="${present[0]}"
        turn_card "$a"
        face[a]="${seen_face[a]}" known[a]=1
        for n in "${present[@]}"; do
            [ "$n" -ne "$a" ] && [ -n "${face[n]:-}" ] || continue
            face_distance "${face[a]}" "${face[n]}"
            [ "$distance" -gt 1500 ] && { b=$n; break; }
        done
        if [ "$b" -lt 0 ]; then
            for n in "${present[@]}"; do [ "$n" -ne "$a" ] && [ -z "${known[n]:-}" ] && { b=$n; break; }; done
        fi
        [ "$b" -ge 0 ] || b="$( for n in "${present[@]}"; do [ "$n" -ne "$a" ] && echo "$n"; done | head -n1)"
        # The first card is up: the second one completes the pair.
        play_pair_second "$a" "$b"
        known[b]=1
        if [ "$pair_found" = 1 ]; then
            person=$((person + 1)) gone[a]=1 gone[b]=1
        fi
    done
    [ "$computer_turns" -gt 0 ] || fail "the computer never took a turn"
    snap_well_done "$work/won.ppm"
    [ -n "${TK_E2E_SHOTS:-}" ] && cp "$work/won.ppm" "$TK_E2E_SHOTS/well-done-computer.png"
    local bands
    bands="$(result_bands "$work/won.ppm")"
    echo "the person found $person of 12 pairs; the result's gold and white lines: $bands"
    [ "$person" -lt 6 ] || fail "the person found $person pairs: no win for the computer to show"
    [ "$bands" = "2 1" ] || fail "the well-done screen does not show a winner (gold, white lines: $bands)"
    [ ! -e "$save_dir/Tinselkin.best" ] || fail "a game against the computer was kept as a best result"
    click 640 360
    wait_until menu_shown || fail "a click on the well-done screen did not open the menu"
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape on the menu"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    local prefs
    prefs="$(tr -d '\r' <"$save_dir/Tinselkin.prefs")"
    grep -qx "Board = 6x4" <<<"$prefs" && grep -qx "Opponent = hard" <<<"$prefs" ||
        fail "the board and the computer chosen are not in the preferences"
    echo "PASS: a 6 x 4 game against the hard computer, which played $computer_turns readings of its turns by itself, ended on a winner"
}

# Without the language pack the game is in its built-in English: the menu has its words, a
# click on New Game deals, and the game quits through its prompt.
test_no_language() {
    need Xvfb xdotool convert
    copy_game
    rm -f "$work/game/TinselkinLanguages.tkn"
    start_xvfb
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    start_game_window
    skip_splashes
    local words
    words="$(panel_text 100 130 480 50)"
    [ "$words" -gt 200 ] || fail "New Game shows no words without the language pack ($words white pixels)"
    grep -q "built-in English" "$work/game.err" || fail "standard error does not say the English is the game's own"
    click 640 $((kMenuTop + 190))  # New Game
    wait_until panel_hidden || fail "a click on New Game did not deal a board without the language pack"
    snap || fail "no screenshot of the board"
    card_back="$(average 170 20 10 80)"
    click 220 60
    wait_until card_turned || fail "a card did not turn face up without the language pack"
    echo "no language pack: the menu in English, and New Game dealt a board"
    press Escape
    wait_until menu_shown || fail "Escape on the board did not open the menu"
    click 640 $((kMenuTop + 520))  # Quit
    wait_until prompt_shown || fail "Quit did not ask whether to quit"
    click $(( (1280 - 540) / 2 + 20 + 15 )) $((kMenuTop + 320))  # Yes
    wait_for_game_exit || fail "the game still runs after Quit and Yes"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status, not 0"
    echo "PASS: without its language pack the game speaks English, deals and quits"
}

# The Windows build under Wine, in a Wine prefix of its own made for a player with a name that
# is not ASCII. Wine is told to install neither its .NET nor its HTML engine, which the game does
# not use and which would ask to be downloaded.
readonly kWinePlayer="Zoë Øster"
start_wine() {
    need Xvfb xdotool convert xprop wine wineserver
    # In a folder whose name is not ASCII either, as the game's own folder may be.
    game_cwd="$work/Jeux de Noël"
    cp -r "$kGameSource" "$game_cwd" || fail "cannot copy the Windows build into $game_cwd"
    : >"$work/game.err"
    : >"$work/game.out"
    : >"$work/xdotool.log"
    start_xvfb
    export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" USER="$kWinePlayer"
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    # The prefix is made before the game starts (the first time takes Wine a while), so the
    # game's own start is not waited for with it. Wine shows nothing to count while it works:
    # these are under the wall-clock guard alone.
    local status
    timeout "$kWineGuardSeconds" wineboot --init >"$work/wineboot.log" 2>&1
    status=$?
    if [ $status -ne 0 ]; then
        show_file "wineboot" "$work/wineboot.log"
        [ $status -eq 124 ] && wait_note="(the wall-clock guard of $kWineGuardSeconds s fired)"
        fail "Wine could not make its prefix"
    fi
    timeout "$kWineGuardSeconds" wineserver --wait
    [ $? -eq 124 ] && echo "wineserver --wait: the wall-clock guard of $kWineGuardSeconds s fired; going on" >&2
    # Wine says it is Windows 7 unless told otherwise; the game is to read Windows 10.
    timeout "$kWineGuardSeconds" wine winecfg -v win10 >>"$work/wineboot.log" 2>&1
    status=$?
    [ $status -eq 124 ] && wait_note="(the wall-clock guard of $kWineGuardSeconds s fired)"
    [ $status -eq 0 ] || fail "Wine could not be set to Windows 10"
    local users
    users="$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 ! -name Public -printf '%f\n')"
    [ "$users" = "$kWinePlayer" ] || fail "Wine's user folder is '$users', not '$kWinePlayer'"
    save_dir="$WINEPREFIX/drive_c/users/$kWinePlayer/AppData/Roaming/Quillmoth game studio/Tinselkin"
    game_exe="wine"
    # Wine starts its own services with the first program in a prefix, which on a busy machine
    # takes longer than the game's own start.
    window_wait=$kWineGuardSeconds
}

# Whether Wine has given the window its icon (it may come just after the window shows).
window_icon_shown() { xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (32 x 32)'; }

# A picture of the game's screen for the reader of TK_WINE_SHOTS.
keep_wine_shot() {
    [ -n "${TK_WINE_SHOTS:-}" ] || return 0
    mkdir -p "$TK_WINE_SHOTS"
    convert "$work/screen.ppm" "$TK_WINE_SHOTS/$1.png" 2>/dev/null || fail "cannot keep the picture $1"
}

test_wine() {
    start_wine
    start_game_window tinselkin.exe /LOG
    # The window's icon (which the taskbar shows too) is the one the program carries.
    wait_until window_icon_shown || fail "the game's window has no 32 x 32 icon under Wine"
    # The studio's splash comes first, and stays until Space (or its time) ends it.
    wait_until frame_shown || fail "the game showed nothing under Wine"
    snap || fail "no picture of the splash"
    ! menu_shown || fail "the main menu showed at once, without the splash"
    keep_wine_shot splash
    skip_splashes
    keep_wine_shot menu
    echo "under Wine: the splash, and Space to the main menu"

    click 640 $((kMenuTop + 190))  # New Game
    wait_until panel_hidden || fail "New Game did not deal a board under Wine"
    snap || fail "no picture of the board"
    card_back="$(average 170 20 10 80)"
    # Eight card backs across the top row: dark gaps between bright cards.
    local x cards=0
    for x in $(seq 0 7); do
        [ "$(average $(( $(place_x "$x") + 20 )) 20 40 60)" -gt 60 ] && cards=$((cards + 1))
    done
    [ "$cards" -eq 8 ] || fail "the dealt board's top row shows $cards cards, not 8"
    click $(( $(place_x 0) + 40 )) 60
    wait_until card_turned || fail "a card did not turn face up under Wine"
    keep_wine_shot board
    echo "under Wine: New Game dealt the 8 x 6 board and a click turned a card"

    press_once s
    wait_for_screenshot
    [ "$shot_size" = "${kScreenW}x${kScreenH}" ] ||
        fail "the screenshot is not ${kScreenW}x${kScreenH}"
    echo "under Wine: S saved '$(basename "${shots[0]}")' in the player's application data"

    press_once Escape
    wait_until menu_shown || fail "Escape on the board did not open the main menu under Wine"
    if [ -n "${TK_WINE_SHOTS:-}" ]; then
        click_menu 340 350  # Settings
        wait_until settings_shown || fail "Settings did not open under Wine"
        keep_wine_shot settings
        press_once Escape
        wait_until menu_shown || fail "Escape did not leave the settings under Wine"
    fi
    press_once Escape
    wait_for_game_exit || fail "the game still runs after Escape, Escape under Wine"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status under Wine, not 0"
    grep -q "GameScreen" "$save_dir/Tinselkin.prefs" 2>/dev/null ||
        fail "no preferences in the Windows application-data folder '$save_dir' at quit"
    [ ! -e "$game_cwd/Tinselkin.prefs" ] || fail "the preferences were written beside the game"
    # The log's system details, as Windows gave them: its version (Wine says Windows 10), the
    # memory in bytes, the displays, and the game's folder with its own name.
    local logs=("$save_dir/Log "*.log)
    [ -f "${logs[0]}" ] || fail "no log in '$save_dir' after a run with /LOG"
    tr -d '\r' <"${logs[0]}" >"$work/log.txt"
    [ -n "${TK_WINE_SHOTS:-}" ] && cp "$work/log.txt" "$TK_WINE_SHOTS/log.txt"
    local line
    for line in $'Operating system:\t\t110' $'Number of desktops:\t\t1' $'Bit:\t\t(x64)'; do
        grep -qxF "$line" "$work/log.txt" || fail "the log has no line '$line'"
    done
    grep -qE $'^Total physical memory:\t\t[1-9][0-9]{8,}$' "$work/log.txt" || fail "the log gives no memory in bytes"
    grep -qE $'^CPU Name:\t\t.+' "$work/log.txt" || fail "the log names no processor"
    grep -qE $'^GameDir:\t\t.:\\\\.*\\\\Jeux de Noël\\\\$' "$work/log.txt" ||
        fail "the log does not name the game's folder 'Jeux de Noël' as Windows writes it"
    echo "under Wine: /LOG wrote the system details Windows gave"
    echo "PASS: under Wine the game deals, saves a screenshot, quits and keeps its settings in %APPDATA%"
}

test_wine_no_data() {
    start_wine
    rm -f "$game_cwd/TinselkinData.tkn"
    (cd "$game_cwd" && exec wine tinselkin.exe) >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    # Windows' own message box, titled with the game's caption for an error.
    box="$(xdo_wait="$window_wait" xdo search --sync --onlyvisible --limit 1 --name '^Tinselkin::')" ||
        fail "no message box titled 'Tinselkin::...'"
    echo "message box: '$(xdo getwindowname "$box")'"
    if [ -n "${TK_WINE_SHOTS:-}" ]; then
        mkdir -p "$TK_WINE_SHOTS"
        import -window root "$TK_WINE_SHOTS/no-data.png" 2>/dev/null || fail "cannot keep the message box's picture"
    fi
    xdo windowfocus --sync "$box" >/dev/null || fail "could not focus the message box"
    press_once Return
    wait_for_game_exit || fail "the game still runs after Return on its message box"
    [ "$game_status" -eq 0 ] || fail "the game exited with code $game_status after its message, not 0"
    [ ! -e "$save_dir/Tinselkin.prefs" ] || fail "a fatal stop saved the preferences"
    echo "PASS: under Wine a missing data archive shows Windows' message box, Return ends the game"
}

case "$kCase" in
    window) test_window ;;
    no-language) test_no_language ;;
    eight-bit) test_eight_bit ;;
    play) test_play ;;
    keys) test_keys ;;
    close) test_close ;;
    settings) test_settings ;;
    startup) test_startup ;;
    message-window) test_message_window ;;
    desktop-box) test_desktop_box ;;
    no-display) test_no_display "" ;;
    no-display-x11) test_no_display x11 ;;
    signals) test_signals ;;
    fallback) test_fallback ;;
    repaint) test_repaint ;;
    no-sound) test_no_sound ;;
    information) test_information ;;
    closed-pipe) test_closed_pipe ;;
    display-lost) test_display_lost ;;
    installed) test_installed ;;
    best) test_best ;;
    family-keys) test_family_keys ;;
    family-computer) test_family_computer ;;
    photos) test_photos ;;
    continue) test_continue ;;
    effects-recorded) test_effects_recorded ;;
    wine) test_wine ;;
    wine-no-data) test_wine_no_data ;;
    *) usage ;;
esac
