#!/usr/bin/env bash
# The Windows build's tests under Wine: the platform's own tests (tests/windows), then the
# end-to-end test in Xvfb, with the zip scripts/windows.sh wrote unpacked into a scratch folder
# and the game started from there, as a player would.
#
#   bash scripts/windows_test.sh [LINUX_BUILD]     LINUX_BUILD holds tk_screen_grab (default: build)
#
# TK_WINE_SHOTS=DIR keeps pictures of the menu, a dealt board, the settings and the message box.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build="${1:-build}"
zip="$(ls build-windows/Tinselkin-*-win64.zip)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tinselkin-wine.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$OLDPWD/$zip")
unpacked="$scratch/$(basename "$zip" .zip)"
[ -f "$unpacked/tinselkin.exe" ] || { echo "FAIL: no tinselkin.exe in $zip" >&2; exit 1; }

# The platform's own Windows tests, beside the zip's DLLs, in a Wine prefix of their own for a
# player whose name is not ASCII (no display: nothing here opens a window).
mkdir "$scratch/tests"
cp "$unpacked/"*.dll build-windows/game/tk_windows_tests.exe "$scratch/tests/"
(
    cd "$scratch/tests"
    export WINEPREFIX="$scratch/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" USER="Zoë Øster" DISPLAY=
    timeout 300 wineboot --init >/dev/null 2>&1
    timeout 300 wine tk_windows_tests.exe
)

export TK_SCREEN_GRAB="$PWD/$linux_build/tk_screen_grab"
for case in wine wine-no-data; do
    bash tests/e2e/window_test.sh "$case" "$unpacked"
done
