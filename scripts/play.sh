#!/usr/bin/env bash
# Sets up, builds the game (Release) and starts it. Extra arguments go to the game (/LOG).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
exec ./build/tinselkin "$@"
