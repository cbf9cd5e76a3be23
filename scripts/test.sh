#!/usr/bin/env bash
# Sets up, builds and runs every test: once in Release (the game as players get it, driven in a
# real window too, then packaged, installed and started from there, and built for Windows and
# played under Wine), once under AddressSanitizer and UndefinedBehaviorSanitizer; then builds the
# fuzz targets with clang and runs each briefly over its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"

# Only the platform folder may talk to SDL, libpng and friends.
if grep -rlE '#include *[<"](SDL|png\.h|jpeglib|archive\.h|fontconfig|vorbis)' src --include='*.h' --include='*.cpp' |
   grep -v '^src/platform/'; then
  echo "These files reach past the runtime interface." >&2
  exit 1
fi

# Each folder includes only the folders below it: platform < core < content < ui < app.
layers=(platform core content ui app)
upward=0
for i in "${!layers[@]}"; do
  for higher in "${layers[@]:i+1}"; do
    if grep -rnE "#include *\"$higher/" "src/${layers[i]}" --include='*.h' --include='*.cpp'; then upward=1; fi
  done
done
if [ "$upward" -ne 0 ]; then
  echo "These includes reach up to a higher folder." >&2
  exit 1
fi

# Every source as .clang-format lays it out (`git ls-files '*.cpp' '*.h' | xargs clang-format -i` mends it).
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "These files are not formatted as .clang-format says." >&2
  exit 1
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTINSELKIN_TESTS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure
# The Debian package and `cmake --install`, each started from where it was installed, and the
# validators on the menu entry, the AppStream page and the package.
bash scripts/install_check.sh build

# The Windows build from the same sources, with the data files of the Release build above, and
# its end-to-end test under Wine. TK_SKIP_WINDOWS=1 leaves it out of a quick local run.
if [ -z "${TK_SKIP_WINDOWS:-}" ]; then
    windows_start=$SECONDS
    TK_HOST_BUILD="$PWD/build" bash scripts/windows.sh
    bash scripts/windows_test.sh build
    echo "The Windows build and its test under Wine took $((SECONDS - windows_start)) s."
fi

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTINSELKIN_TESTS=ON -DTINSELKIN_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
# Leaks inside system libraries are not ours to fix (see the file); our own still fail.
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-sanitize --output-on-failure

# Every fuzz target, built with clang and run for 20 seconds over a scratch copy of its seeds.
bash scripts/fuzz.sh 20

# The build must leave every tracked file as it was.
git diff --exit-code --stat
