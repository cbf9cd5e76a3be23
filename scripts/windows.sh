#!/usr/bin/env bash
# The Windows build, made on this Debian machine with the MinGW-w64 cross compilers:
#
#   bash scripts/windows.sh        writes build-windows/Tinselkin-VERSION-win64.zip
#
# It installs what it needs, builds the libraries from Debian's own sources (once per machine, in
# ~/.cache/tinselkin; build-windows/deps links there: scripts/windows_deps.sh), takes the data files from a Linux build
# (TK_HOST_BUILD, else build-windows/host, made here), builds tinselkin.exe and
# tinselkin-pack.exe, gathers them with the DLLs they load, the data files, the font and a short
# text on how to play, checks that nothing else is loaded but Windows' own DLLs, and zips it all.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="$(nproc)"
out="$root/build-windows"
deps="$out/deps"

bash scripts/setup.sh
bash scripts/windows_deps.sh "$deps"

# The data files, rendered and packed on this machine: the same bytes the Linux game reads.
host="${TK_HOST_BUILD:-}"
if [ -z "$host" ]; then
    host="$out/host"
    cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$host" -j"$jobs" --target tinselkin_content tk_languages tinselkin_dist
fi
host="$(cd "$host" && pwd)"

cmake -S . -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DTK_WIN_DEPS="$deps" -DTK_HOST_BUILD="$host" >/dev/null
cmake --build "$out/game" -j"$jobs"

version="$(sed -n 's/^project(Tinselkin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
name="Tinselkin-$version-win64"
stage="$out/$name"
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage/Licences"

cp "$out/game/tinselkin.exe" "$out/game/tinselkin-pack.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage/"*.exe
cp "$host/TinselkinData.tkn" "$host/TinselkinLanguages.tkn" "$host/TinselkinCursor.tkn" "$stage/"
cp /usr/share/fonts/truetype/lato/Lato-Black.ttf "$stage/"

# The DLLs the programs load, and the DLLs those load, from the prefix (built stripped); any other
# must be one of Windows' own, or the game would not start on a player's machine.
windows_dlls="advapi32 bcrypt cfgmgr32 comdlg32 crypt32 dinput8 dsound dwmapi dxgi gdi32 hid imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 shlwapi user32 uuid version winmm ws2_32 xinput1_4"
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
pending=("$stage/tinselkin.exe" "$stage/tinselkin-pack.exe")
while [ ${#pending[@]} -gt 0 ]; do
    file="${pending[0]}"
    pending=("${pending[@]:1}")
    for dll in $(imports "$file"); do
        lower="$(echo "$dll" | tr '[:upper:]' '[:lower:]')"
        if [ -f "$deps/bin/$dll" ]; then
            if [ ! -f "$stage/$dll" ]; then
                cp "$deps/bin/$dll" "$stage/"
                pending+=("$stage/$dll")
            fi
        elif [[ " $windows_dlls " != *" ${lower%.dll} "* ]]; then
            echo "$(basename "$file") loads $dll, which is neither shipped nor one of Windows' own" >&2
            exit 1
        fi
    done
done

# What the libraries' authors ask to travel with them, from their Debian sources.
cp "$deps/licences/"*.txt "$stage/Licences/"
cp /usr/share/doc/fonts-lato/copyright "$stage/Licences/fonts-lato.txt"
cp dist/copyright "$stage/Licences/tinselkin.txt"
# Windows' editors read CRLF line ends.
sed 's/$/\r/' dist/windows/how-to-play.txt >"$stage/How to play.txt"

(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "Wrote $out/$name.zip ($(stat -c %s "$out/$name.zip") bytes):"
(cd "$stage" && find . -type f -printf '  %-40P %10s\n' | sort)
for program in tinselkin.exe tinselkin-pack.exe; do
    echo "$program loads: $(imports "$stage/$program" | tr '\n' ' ')"
done
