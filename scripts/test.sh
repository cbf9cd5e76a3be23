#!/usr/bin/env bash
# Sets up, builds and runs every test: once in Release (the game as players get it, driven in a
# real window too, then packaged, installed and started from there, and built for Windows and
# played under Wine), once under AddressSanitizer and UndefinedBehaviorSanitizer; then builds the
# fuzz targets with clang and runs each briefly over its seeds. Each stage says how long it took,
# and the last lines sum them up, so that a stage that grows is seen when it does.
#
# TK_TEST_JOBS sets how many tests run side by side (default: twice the cores: most of a
# real-window case is waiting for the game's frames). TK_SKIP_WINDOWS=1 leaves the Windows build
# out of a quick local run.
set -euo pipefail
cd "$(dirname "$0")/.."
run_start=$SECONDS
stage_lines=()
stage_name=""
stage_start=0

begin_stage() {
  stage_name="$1"
  stage_start=$SECONDS
  echo "== $stage_name"
}
end_stage() {
  local line
  line="$(printf '%-34s %5d s' "$stage_name" $((SECONDS - stage_start)))"
  stage_lines+=("$line")
  echo "== $stage_name took $((SECONDS - stage_start)) s"
  stage_name=""
}
summary() {
  local status=$?
  echo "== Stages (${#stage_lines[@]} done):"
  local line
  for line in "${stage_lines[@]}"; do echo "   $line"; done
  [ -n "$stage_name" ] && printf '   %-34s %5d s (stopped here)\n' "$stage_name" $((SECONDS - stage_start))
  printf '   %-34s %5d s\n' "all" $((SECONDS - run_start))
  return $status
}
trap summary EXIT

begin_stage "setup"
bash scripts/setup.sh
end_stage
jobs="$(nproc)"
test_jobs="${TK_TEST_JOBS:-$((jobs * 2))}"
# ccache shares what it compiled between clones of the game in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

begin_stage "source checks"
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
end_stage

begin_stage "Release build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTINSELKIN_TESTS=ON
cmake --build build -j"$jobs"
end_stage

begin_stage "Release tests"
ctest --test-dir build --output-on-failure -j"$test_jobs"
end_stage

# The Debian package and `cmake --install`, each started from where it was installed, and the
# validators on the menu entry, the AppStream page and the package.
begin_stage "install check"
bash scripts/install_check.sh build
end_stage

# The Windows build from the same sources, with the data files of the Release build above, and
# its end-to-end test under Wine.
if [ -z "${TK_SKIP_WINDOWS:-}" ]; then
  begin_stage "Windows build"
  TK_HOST_BUILD="$PWD/build" bash scripts/windows.sh
  end_stage
  begin_stage "Windows tests under Wine"
  bash scripts/windows_test.sh build
  end_stage
fi

begin_stage "sanitizer build"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTINSELKIN_TESTS=ON -DTINSELKIN_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
end_stage

begin_stage "sanitizer tests"
# Leaks inside system libraries are not ours to fix (see the file); our own still fail.
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-sanitize --output-on-failure -j"$test_jobs"
end_stage

# Every fuzz target, built with clang and run for 20 seconds over a scratch copy of its seeds.
begin_stage "fuzz build and runs"
bash scripts/fuzz.sh 20
end_stage

# The build must leave every tracked file as it was.
git diff --exit-code --stat
command -v ccache >/dev/null && ccache --show-stats | grep -E 'Hits|Misses|Cache size' || true
