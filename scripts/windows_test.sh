#!/usr/bin/env bash
# The Windows build's end-to-end test under Wine in Xvfb: the zip scripts/windows.sh wrote is
# unpacked into a scratch folder and the game is started from there, as a player would.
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
export TK_SCREEN_GRAB="$PWD/$linux_build/tk_screen_grab"
for case in wine wine-no-data; do
    bash tests/e2e/window_test.sh "$case" "$unpacked"
done
