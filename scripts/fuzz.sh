#!/usr/bin/env bash
# Builds every libFuzzer target with clang into build-fuzz/ and runs each for a short while over a
# scratch copy of its seeds, so the seeds in fuzz/corpus stay as they are and nothing lands in the
# tree. A target that does not build, crashes, leaks, times out or breaks one of its promises
# fails the script; what it found is kept in build-fuzz/findings/.
#   bash scripts/fuzz.sh [SECONDS per target, default 20] [TARGET...]
# The targets and their seed folders come from fuzz/CMakeLists.txt (build-fuzz/fuzz_targets.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
seconds="${1:-20}"
shift || true
jobs="$(nproc)"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTINSELKIN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target tk_fuzzers

untracked_before="$(git ls-files --others --exclude-standard)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="$repo/build-fuzz/findings"
mkdir -p "$findings"

# One libFuzzer run of target $1 over a scratch copy of seeds $2; its output in $work/NAME.log.
fuzz_one() {
  local program="$1" seeds="$2" name
  name="$(basename "$program")"
  cp -r "$seeds" "$work/$name"
  # A picture or archive the game reads decodes in well under a second; ten is a hang.
  # libFuzzer writes its findings into the current folder unless told otherwise.
  (cd "$work" && LSAN_OPTIONS="suppressions=$repo/tests/lsan.supp:print_suppressions=0" \
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$work/$name" </dev/null) >"$work/$name.log" 2>&1
}

# The targets run side by side, one per core; each says what it did when it ends, in the order
# they end.
failed=()
ran=0
declare -A running=()
report() { # PID STATUS
  local pid="$1" name="${running[$1]}" status="$2"
  unset "running[$pid]"
  echo "== $name: ${seconds}s over $(find "$work/$name" -type f | wc -l) inputs"
  if [ "$status" -eq 0 ]; then
    grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|Done [0-9]+ runs)' "$work/$name.log" || true
  else
    tail -n 60 "$work/$name.log"
    echo "FAILED: $name (its log above; the input in build-fuzz/findings/)" >&2
    failed+=("$name")
  fi
}
while IFS=$'\t' read -r program seeds; do
  [ -n "$program" ] || continue
  name="$(basename "$program")"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  ran=$((ran + 1))
  while [ ${#running[@]} -ge "$jobs" ]; do
    status=0
    wait -n -p done_pid "${!running[@]}" || status=$?
    report "$done_pid" "$status"
  done
  echo "-- $name starts over $(find "$seeds" -type f | wc -l) seeds from ${seeds#"$repo"/}"
  fuzz_one "$program" "$seeds" &
  running[$!]="$name"
done <build-fuzz/fuzz_targets.txt
for pid in "${!running[@]}"; do
  status=0
  wait "$pid" || status=$?
  report "$pid" "$status"
done

# The seeds are only read; a run must leave no file behind in the tree.
if [ "$(git ls-files --others --exclude-standard)" != "$untracked_before" ]; then
  echo "The fuzz runs left files in the tree:" >&2
  git ls-files --others --exclude-standard >&2
  exit 1
fi
if [ "$ran" -eq 0 ]; then
  echo "No fuzz target ran." >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
echo "All $ran fuzz targets ran ${seconds}s without a finding."
