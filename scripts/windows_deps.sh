#!/usr/bin/env bash
# Builds the libraries Tinselkin's Windows build links with, as 64-bit Windows DLLs with import
# libraries, headers and pkg-config files, into PREFIX:
#
#   scripts/windows_deps.sh build-windows/deps
#
# Each comes from Debian 12's own source package (the release the Linux build uses, Debian's
# patches applied), cross-compiled with the MinGW-w64 compilers and cmake/mingw-w64-x86_64.cmake.
# They are built once per machine, outside the clone: in TK_WIN_DEPS_CACHE (default
# ~/.cache/tinselkin/windows-deps), in a folder named by a key of this script, the toolchain file
# and the cross compiler's version, and PREFIX is made a link to that folder's deps/. The sources
# land beside it in sources/ (each library's Debian version in its stamp, its copyright in
# deps/licences/), the build trees and their logs in deps-build/ (removed once all is built).
# Quick when done: a library whose stamp is in deps/.tinselkin-deps is not built again, and a
# change to this script, the toolchain file or the compiler builds all again under a new key;
# remove the cache folder to pick up a newer Debian revision. TK_WIN_DEPS_CACHE=none builds in
# PREFIX itself, as before.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 PREFIX   (e.g. build-windows/deps)" >&2
  exit 2
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)
triplet=x86_64-w64-mingw32
cc=$triplet-gcc-posix

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The source packages, in the order they are fetched.
libraries=(zlib libpng1.6 libjpeg-turbo libogg libvorbis freetype libsdl2 libsdl2-ttf libarchive)

say() { printf '%s\n' "$*"; }
die() { printf 'windows_deps: %s\n' "$*" >&2; exit 1; }

# ---------------------------------------------------------------------------------------------
# Debian packages: the cross compilers, the source tools, nasm for libjpeg-turbo's SIMD code and
# Wine to run the result. Only what is missing is installed.
packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
  dpkg-dev xz-utils nasm cmake ninja-build pkg-config
  wine64 wine
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# ---------------------------------------------------------------------------------------------
# Where the libraries are built: the machine's cache, or PREFIX itself.
recipe=$( (cat "${BASH_SOURCE[0]}" "$toolchain"; "$cc" --version | head -n 1) | sha256sum | cut -d' ' -f1)
cache=${TK_WIN_DEPS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/tinselkin/windows-deps}
if [ "$cache" = none ]; then
  mkdir -p "$1"
  prefix=$(cd "$1" && pwd)
  top=$(dirname "$prefix")
else
  top=$cache/${recipe:0:16}
  prefix=$top/deps
  mkdir -p "$prefix" "$(dirname "$1")"
  # One build at a time per key: a second clone building at once waits for the first.
  exec 9>"$top.lock"
  flock 9
  if [ -L "$1" ] || [ ! -e "$1" ]; then
    ln -sfn "$prefix" "$1"
  elif [ "$(cd "$1" && pwd -P)" != "$prefix" ]; then
    die "$1 is a folder of its own; remove it to use the machine's cache ($prefix)"
  fi
  say "The libraries: $prefix"
fi
sources=$top/sources
work=$top/deps-build
stamps=$prefix/.tinselkin-deps

# A prefix built by another version of this script or of the toolchain file is emptied first, so
# that nothing of an older build lingers (only one this script made: it has the stamp folder).
if [ -d "$stamps" ] && [ "$(cat "$stamps/recipe" 2>/dev/null)" != "$recipe" ]; then
  say "The build recipe changed: emptying $prefix"
  find "$prefix" -mindepth 1 -delete
fi
mkdir -p "$stamps"
echo "$recipe" >"$stamps/recipe"

todo=()
for lib in "${libraries[@]}"; do
  [ -f "$stamps/$lib" ] || todo+=("$lib")
done

# ---------------------------------------------------------------------------------------------
# Source packages. apt needs a deb-src entry beside the deb one; it is added once.
deb_src_file=/etc/apt/sources.list.d/tinselkin-deb-src.sources
deb_src_ready=""
ensure_deb_src() {
  [ -n "$deb_src_ready" ] && return 0
  deb_src_ready=1
  local update=""
  if [ -z "$(apt-get indextargets 'Created-By: Sources' 2>/dev/null)" ]; then
    local entries=""
    # The same mirrors, suites, components and keys as the deb entries of the Debian sources.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      entries=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
        /(^|\n)Types:[^\n]*(^| )deb( |\n|$)/ {
          sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
        /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$entries" ]; then
      entries="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    fi
    say "Adding $deb_src_file"
    printf '%s\n' "$entries" | $sudo tee "$deb_src_file" >/dev/null
    update=1
  fi
  if [ -n "$update" ] || ! apt-cache showsrc --only-source zlib >/dev/null 2>&1; then
    $sudo apt-get update -q
  fi
}

# A package's source versions in the archive, newest first.
versions_newest_first() {
  local v i sorted=()
  while read -r v; do
    i=${#sorted[@]}
    sorted+=("$v")
    while [ "$i" -gt 0 ] && dpkg --compare-versions "${sorted[i - 1]}" lt "$v"; do
      sorted[i]=${sorted[i - 1]}
      i=$((i - 1))
    done
    sorted[i]=$v
  done < <(apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u)
  [ ${#sorted[@]} -gt 0 ] && printf '%s\n' "${sorted[@]}"
}

apt_source_opts=(-q --download-only)
[ "$(id -u)" -eq 0 ] && apt_source_opts+=(-o APT::Sandbox::User=root)

# Fetches and unpacks (with Debian's patches) a source package into $sources/NAME. The newest
# version is taken; one whose files the mirror does not have yet falls back to the one before.
fetch() {
  local pkg=$1 dir=$sources/$1 v dsc
  [ -f "$dir/.tinselkin-version" ] && return 0
  ensure_deb_src
  mkdir -p "$sources/download"
  for v in $(versions_newest_first "$pkg"); do
    if (cd "$sources/download" && apt-get source "${apt_source_opts[@]}" "$pkg=$v") \
      >>"$sources/fetch.log" 2>&1; then
      dsc=$sources/download/${pkg}_${v#*:}.dsc
      rm -rf "$dir" "$dir.unpacking"
      dpkg-source -x "$dsc" "$dir.unpacking" >>"$sources/fetch.log" 2>&1 ||
        { tail -n 20 "$sources/fetch.log"; die "could not unpack $dsc"; }
      echo "$v" >"$dir.unpacking/.tinselkin-version"
      mv "$dir.unpacking" "$dir"
      say "  $pkg $v"
      return 0
    fi
    say "  $pkg $v cannot be downloaded, trying the version before"
  done
  tail -n 20 "$sources/fetch.log"
  die "no version of $pkg could be fetched"
}

if [ ${#todo[@]} -gt 0 ]; then
  say "Fetching the sources into $sources"
  mkdir -p "$sources"
  for lib in "${todo[@]}"; do
    fetch "$lib"
  done
fi

# ---------------------------------------------------------------------------------------------
# The builds. Optimised as Debian builds them (-O2), shared libraries only, libgcc linked in so
# that the DLLs need no compiler runtime DLL beside them.
mkdir -p "$work"

cmake_lib() { # NAME [cmake options...]
  local name=$1 build=$work/$1
  shift
  rm -rf "$build"
  cmake -S "$sources/$name" -B "$build" -G Ninja --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTK_WIN_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_BINDIR=bin -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
    -DCMAKE_INSTALL_MESSAGE=NEVER -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
    -DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc -DCMAKE_EXE_LINKER_FLAGS=-static-libgcc \
    "$@"
}

# Installs a CMake build into the prefix, and makes sure that nothing went anywhere else.
install_lib() { # NAME
  local manifest=$work/$1/install_manifest.txt
  cmake --install "$work/$1"
  [ -f "$manifest" ] || die "$1 wrote no $manifest"
  if grep -v -F "$prefix/" "$manifest"; then
    die "$1 installed the files above outside $prefix"
  fi
}

build_zlib() {
  # Debian's zlib source leaves out win32/ (and with it the DLL's resource script that zlib's
  # CMake build wants), so the DLL is linked here directly, as zlib's own MinGW makefile does:
  # zlib1.dll, the import library libz.dll.a and zlib.pc.
  local src=$sources/zlib build=$work/zlib version
  rm -rf "$build"
  mkdir -p "$build"
  printf '%s\n' adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
    inflate inftrees trees uncompr zutil |
    xargs -P "$jobs" -I{} "$cc" -O2 -Wall -D_LARGEFILE64_SOURCE=1 -c "$src/{}.c" -o "$build/{}.o"
  "$cc" -shared -static-libgcc -o "$build/zlib1.dll" "$build"/*.o \
    -Wl,--out-implib,"$build/libz.dll.a"
  version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
  mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"
  cp "$build/zlib1.dll" "$prefix/bin/"
  cp "$build/libz.dll.a" "$prefix/lib/"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
exec_prefix=\${prefix}
libdir=\${exec_prefix}/lib
sharedlibdir=\${libdir}
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $version

Requires:
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
}

build_libpng1.6() {
  cmake_lib libpng1.6 -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_BUILD_ZLIB=OFF
  cmake --build "$work/libpng1.6" -j "$jobs"
  install_lib libpng1.6
}

build_libjpeg-turbo() {
  # The SIMD code needs nasm; REQUIRE_SIMD makes a build without it fail rather than quietly slow.
  # No TurboJPEG library. Its few command-line programs are always built (the build has no switch
  # for them) but left out of the prefix. Its install directories must be full paths: it would
  # take a relative one from the current folder.
  cmake_lib libjpeg-turbo -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_INSTALL_BINDIR="$prefix/bin" \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
    -DCMAKE_INSTALL_DATAROOTDIR="$prefix/share"
  cmake --build "$work/libjpeg-turbo" -j "$jobs"
  install_lib libjpeg-turbo
  rm -f "$prefix"/bin/{cjpeg,djpeg,jpegtran,rdjpgcom,wrjpgcom}.exe
}

build_libogg() {
  # Its export list names the DLL ogg.dll, but the build makes libogg.dll: without the LIBRARY
  # line the import library names the DLL the build really makes.
  sed -i '/^LIBRARY\b/d' "$sources/libogg/win32/ogg.def"
  cmake_lib libogg -DINSTALL_DOCS=OFF
  cmake --build "$work/libogg" -j "$jobs"
  install_lib libogg
}

build_libvorbis() {
  # binutils' ld rejects the bare LIBRARY line of libvorbis' export lists (the name comes from
  # the output file anyway), so the unpacked copies lose it.
  sed -i '/^LIBRARY\s*$/d' "$sources/libvorbis"/win32/*.def
  cmake_lib libvorbis
  cmake --build "$work/libvorbis" -j "$jobs"
  install_lib libvorbis
}

build_freetype() {
  # zlib (for compressed bitmap fonts) is the one optional library used.
  cmake_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
  cmake --build "$work/freetype" -j "$jobs"
  install_lib freetype
}

build_libsdl2() {
  # The default Windows backends; SDL2main (a small static library) comes with it.
  cmake_lib libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF
  cmake --build "$work/libsdl2" -j "$jobs"
  install_lib libsdl2
}

build_libsdl2-ttf() {
  # Debian's source has no vendored FreeType or HarfBuzz: the FreeType built above is used.
  cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  cmake --build "$work/libsdl2-ttf" -j "$jobs"
  install_lib libsdl2-ttf
}

build_libarchive() {
  # zlib only. libarchive's CMake build would run a program to ask zlib whether it was built
  # with ZLIB_WINAPI; ours is not, which is answered here.
  local build=$work/libarchive
  cmake_lib libarchive -DENABLE_ZLIB=ON \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF \
    -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_BZip2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF \
    -DENABLE_LIBGCC=OFF -DPOSIX_REGEX_LIB=NONE -DENABLE_XATTR=OFF -DENABLE_ACL=OFF \
    -DENABLE_ICONV=OFF \
    -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF -DENABLE_WERROR=OFF \
    -DZLIB_WINAPI_EXITCODE:STRING=1 -DZLIB_WINAPI_EXITCODE__TRYRUN_OUTPUT:STRING=
  # Only the DLL: the build always makes a static copy too, which would double its time.
  cmake --build "$build" -j "$jobs" --target archive
  mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"
  cp "$build/bin/libarchive.dll" "$prefix/bin/"
  cp "$build/libarchive/libarchive.dll.a" "$prefix/lib/"
  cp "$sources/libarchive/libarchive/archive.h" "$sources/libarchive/libarchive/archive_entry.h" \
    "$prefix/include/"
  cp "$build/build/pkgconfig/libarchive.pc" "$prefix/lib/pkgconfig/"
}

# Runs one library's build in the background, its output in $work/NAME.log.
declare -A pid=() failed=()
start() {
  local lib=$1 dep
  [ -f "$stamps/$lib" ] && return 0
  shift
  for dep in "$@"; do
    finish "$dep"
    if [ -n "${failed[$dep]:-}" ]; then
      failed[$lib]=1
      say "  $lib: not built, $dep failed"
      return 0
    fi
  done
  (
    t0=$SECONDS
    "build_$lib"
    # What the library's authors ask to travel with it, from its Debian source.
    mkdir -p "$prefix/licences"
    cp "$sources/$lib/debian/copyright" "$prefix/licences/$lib.txt"
    cat "$sources/$lib/.tinselkin-version" >"$stamps/$lib"
    echo "built in $((SECONDS - t0)) s"
  ) >"$work/$lib.log" 2>&1 &
  pid[$lib]=$!
}
finish() {
  local lib=$1 p
  p=${pid[$lib]:-}
  [ -n "$p" ] || return 0
  unset "pid[$lib]"
  if wait "$p"; then
    say "  $lib $(cat "$stamps/$lib"): $(tail -n 1 "$work/$lib.log")"
  else
    failed[$lib]=1
    say "  $lib FAILED, the end of $work/$lib.log:"
    tail -n 40 "$work/$lib.log" | sed 's/^/    /'
  fi
}

if [ ${#todo[@]} -gt 0 ]; then
  say "Building ${todo[*]} into $prefix ($jobs jobs each)"
  # Independent builds run side by side; each waits only for what it links with.
  start zlib
  start libjpeg-turbo
  start libogg
  start libsdl2
  start libpng1.6 zlib
  start freetype zlib
  start libarchive zlib
  start libvorbis libogg
  start libsdl2-ttf freetype libsdl2
  for lib in "${libraries[@]}"; do
    finish "$lib"
  done
  [ ${#failed[@]} -eq 0 ] || die "failed: ${!failed[*]}"
  # The build trees are not needed once the prefix holds what they made.
  rm -rf "$work"
fi

# ---------------------------------------------------------------------------------------------
# pkg-config files name their place relative to themselves, so that the prefix still works when
# it is moved or copied; the DLLs lose their symbol tables (they keep their exports).
for pc in "$prefix"/lib/pkgconfig/*.pc; do
  sed -i -e "s#^prefix=$prefix/*\$#prefix=\${pcfiledir}/../..#" \
    -e "s#$prefix\(/\|\$\)#\${prefix}\1#g" "$pc"
  grep -q '^prefix=${pcfiledir}/../..$' "$pc" || die "$pc has no relocatable prefix"
  if grep -F "$prefix" "$pc"; then die "$pc still names $prefix"; fi
done
$triplet-strip --strip-unneeded "$prefix"/bin/*.dll

# Every import library names a DLL of the prefix. (What the DLLs load in turn is checked where the
# game's zip is gathered, scripts/windows.sh, for the DLLs it ships.)
for implib in "$prefix"/lib/*.dll.a; do
  dll=$($triplet-dlltool -I "$implib")
  [ -f "$prefix/bin/$dll" ] || die "$implib is for $dll, which is not in $prefix/bin"
done

for name in sdl2 SDL2_ttf libpng libjpeg libarchive vorbisfile vorbisenc vorbis ogg; do
  [ -f "$prefix/lib/pkgconfig/$name.pc" ] || die "$name.pc is missing from $prefix/lib/pkgconfig"
done

say "DLLs in $prefix/bin:"
(cd "$prefix/bin" && ls -l -- *.dll | awk '{ printf "  %-24s %9d bytes\n", $9, $5 }')
