#!/usr/bin/env bash
# Installs the Debian packages Tinselkin builds, runs and tests with. Quick when they are there.
set -euo pipefail

packages=(
  cmake make g++ clang clang-format libclang-rt-dev pkg-config git ccache
  libsdl2-dev libpng-dev libjpeg62-turbo-dev libvorbis-dev libarchive-dev
  librsvg2-bin
  libsdl2-ttf-dev libfontconfig-dev fonts-lato
  libgtest-dev libgmock-dev libbenchmark-dev libjpeg-turbo-progs
  xvfb xauth xdotool imagemagick x11-utils libx11-dev
  dpkg-dev fakeroot file lintian desktop-file-utils appstream gzip
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
