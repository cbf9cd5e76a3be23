#!/usr/bin/env bash
# Installs the game as players and packagers do, and starts what was installed:
#   the Debian package (built here), unpacked into a scratch root with dpkg-deb -x;
#   `cmake --install` to a scratch prefix; and a DESTDIR install, which must stay inside it.
# Each installed game is started under Xvfb to its main menu and quit (tests/e2e/window_test.sh
# installed); the menu entry, the AppStream page and the package go through their validators.
#   bash scripts/install_check.sh [BUILD DIR]      (default: build, configured and built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
# The end-to-end script reads the screen with the build's own tool.
export TK_SCREEN_GRAB="$(realpath -m "$build/tk_screen_grab")"
readonly app_id=example.marrowbeck.Tinselkin
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tinselkin-install.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# What every installation holds, relative to its prefix (the programs' folder aside).
expected_files=(
    share/tinselkin/TinselkinData.tkn share/tinselkin/TinselkinLanguages.tkn share/tinselkin/TinselkinCursor.tkn
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/man/man6/tinselkin.6.gz share/man/man1/tinselkin-pack.1.gz
    share/doc/tinselkin/copyright share/doc/tinselkin/changelog.gz
)
for size in 16 24 32 48 64 128 256 512; do
    expected_files+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
done

# $1: a program. The release is hardened (see CMakeLists.txt): position-independent, bound now
# with full RELRO, a stack protector, and libc's checked calls in place of the plain ones.
check_hardened() {
    local program="$1" header dynamic segments symbols
    header="$(readelf -hW "$program")" && dynamic="$(readelf -dW "$program")" &&
        segments="$(readelf -lW "$program")" && symbols="$(readelf --dyn-syms -W "$program")" ||
        { fail "readelf cannot read $program"; return; }
    grep -qE '^\s*Type:\s+DYN' <<<"$header" && grep -qE '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" ||
        fail "$program is not a position-independent executable"
    grep -qE '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" || fail "$program is not bound now"
    grep -q 'GNU_RELRO' <<<"$segments" || fail "$program has no RELRO segment"
    grep -qw '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
    # __printf_chk and its kind (the pattern leaves __stack_chk_fail out).
    grep -qE '\b__[a-z0-9_]+_chk\b' <<<"$symbols" ||
        fail "$program calls none of libc's checked functions (no _FORTIFY_SOURCE)"
}

# $1: the prefix, $2: the programs' folder below it.
check_tree() {
    local prefix="$1" bindir="$2" file size
    for file in "$bindir/tinselkin" "$bindir/tinselkin-pack" "${expected_files[@]}"; do
        [ -f "$prefix/$file" ] || fail "$prefix: no $file"
    done
    check_hardened "$prefix/$bindir/tinselkin"
    check_hardened "$prefix/$bindir/tinselkin-pack"
    for size in 16 24 32 48 64 128 256 512; do
        file="$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png"
        [ "$(identify -format '%wx%h' "$file" 2>/dev/null)" = "${size}x$size" ] || fail "$file is not $size px"
    done
    # The game runs from there, with its data found in the installed folder.
    bash tests/e2e/window_test.sh installed "$prefix/$bindir/tinselkin" "$(dirname "$prefix")" ||
        fail "the game installed in $prefix did not run as it should"
    "$prefix/$bindir/tinselkin-pack" list "$prefix/share/tinselkin/TinselkinData.tkn" | grep -q '^music.ogg' ||
        fail "the installed tinselkin-pack cannot list the installed data archive"
}

echo "== the package"
cmake --build "$build" --target package
deb="$(ls "$build"/tinselkin_*.deb)"
dpkg-deb -x "$deb" "$scratch/deb"
check_tree "$scratch/deb/usr" games
# Its dependencies: the libraries the programs link, and the font the game asks for.
depends="$(dpkg-deb -f "$deb" Depends)"
for package in fonts-lato libsdl2-2.0-0 libvorbisfile3 libsdl2-ttf-2.0-0 libfontconfig1 libarchive13; do
    grep -q "\b$package\b" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

echo "== cmake --install --prefix"
cmake --install "$build" --prefix "$scratch/prefix/tk"
check_tree "$scratch/prefix/tk" bin

echo "== DESTDIR"
DESTDIR="$scratch/dest" cmake --install "$build" --prefix /opt/tinselkin >/dev/null
outside="$(find "$scratch/dest" -mindepth 1 ! -path "$scratch/dest/opt" ! -path "$scratch/dest/opt/tinselkin" \
    ! -path "$scratch/dest/opt/tinselkin/*")"
[ -z "$outside" ] || fail "a DESTDIR install put files outside its prefix: $outside"
[ -f "$scratch/dest/opt/tinselkin/bin/tinselkin" ] || fail "a DESTDIR install has no bin/tinselkin"

echo "== validators"
desktop="$scratch/deb/usr/share/applications/$app_id.desktop"
report="$(desktop-file-validate "$desktop" 2>&1)" && [ -z "$report" ] ||
    fail "desktop-file-validate: $report"
echo "desktop-file-validate: ${report:-no error, no warning}"
# Every language file but the English one gives its texts to the menu entry and the page.
translations=$(( $(ls assets/languages/*.language | wc -l) - 1 ))
for key in Name GenericName Comment Keywords; do
    [ "$(grep -c "^$key\[[a-z]*\]=" "$desktop")" -eq "$translations" ] ||
        fail "the menu entry has not $translations translations of $key"
done
metainfo="$scratch/deb/usr/share/metainfo/$app_id.metainfo.xml"
[ "$(grep -c '<summary xml:lang=' "$metainfo")" -eq "$translations" ] ||
    fail "the AppStream page has not $translations translated summaries"
grep -q '^Comment\[de\]=Finde die Paare' "$desktop" || fail "the German comment is not the language file's"
# Infos and pedantic notes are allowed (the id's "example" is no known top-level domain).
report="$(appstreamcli validate --no-net "$metainfo" 2>&1)" ||
    fail "appstreamcli validate failed"
echo "$report"
grep -qE '^[EW]: ' <<<"$report" && fail "appstreamcli validate reports errors or warnings"
# Every tag down to the informational and pedantic ones fails: the package has none today (the
# hardening ones among them), so anything lintian finds is new and wants mending or an override.
status=0
report="$(lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb" 2>&1)" || status=$?
# (Run as root, as in a container, it says so on every run: no finding.)
report="$(grep -v 'running with root privileges' <<<"$report" || true)"
[ "$status" -eq 0 ] || fail "lintian (exit code $status): $report"
echo "lintian --pedantic: ${report:-no tag at all}"

if [ "$failures" -ne 0 ]; then
    echo "$failures install checks failed" >&2
    exit 1
fi
echo "PASS: the package, a prefix install and a DESTDIR install"
