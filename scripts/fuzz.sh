#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ into build-fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, libFuzzer) and runs them, each over its seed corpus.
#
#   scripts/fuzz.sh [--whole-tree] [SECONDS [TARGET...]]
#
# Runs the named targets (all of them when none is named) for SECONDS each (20 when not given),
# side by side under nice, as many at once as there are processors. What a run learns goes to
# build-fuzz/fuzz-work/TARGET/corpus (the seed corpus in the repository is only read); an input
# that crashes a target is written as build-fuzz/fuzz-work/TARGET/crash-* and fails the script:
# keep it in fuzz/TARGET/corpus/ as regression-NAME once it is mended. --whole-tree builds every
# target of the tree with clang too, not only the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."

build_target=fuzz_all
if [ "${1:-}" = "--whole-tree" ]; then
  build_target=all
  shift
fi
seconds="${1:-20}"
[ $# -gt 0 ] && shift
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for list in fuzz/*/CMakeLists.txt; do
    targets+=("$(basename "$(dirname "$list")")")
  done
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVARNICK_FUZZ=ON "${launcher[@]}" >/dev/null
fi
cmake --build build-fuzz --parallel "$(nproc)" --target "$build_target"

work=build-fuzz/fuzz-work
run_one() {
  local target="$1" folder="$work/$1"
  mkdir -p "$folder/corpus"
  if nice -n 10 "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$folder/" "$folder/corpus" "fuzz/$target/corpus" \
      >"$folder/log" 2>&1; then
    echo "fuzz $target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$folder/log" | grep -o '[0-9]*$') runs in ${seconds} s, no crash"
  else
    echo "fuzz $target: FAILED, see $folder/log"
    tail -n 40 "$folder/log"
    return 1
  fi
}

failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
