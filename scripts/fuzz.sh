#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang and runs each for
# SECONDS (default 60) over its seeds, within a memory bound; the test
# command runs every one briefly. Inputs a run finds interesting are kept in
# the build directory's corpus/HARNESS; a crash, a sanitizer report, a slow
# input or a memory blow-up stops that harness, is kept under crashes/HARNESS
# and fails the script. Without clang or its fuzzer runtime it skips.
# Usage: fuzz.sh [SECONDS] [HARNESS...]   (HARNESS: image_read, png_read, ...)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${GLYPHARY_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
if [ "$seconds" -lt 1 ]; then
  echo "usage: fuzz.sh [SECONDS] [HARNESS...] (SECONDS at least 1)" >&2
  exit 2
fi
all=(image_read png_read netpbm_read xbm_read icon_read key_script settings_file options)
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=("${all[@]}")
for name in "${harnesses[@]}"; do
  if [ ! -d "$here/tests/fuzz/corpus/$name" ]; then
    echo "fuzz.sh: no harness $name (${all[*]})" >&2
    exit 2
  fi
done

skip="fuzzing skipped: clang's libFuzzer is missing (apt-get install clang libclang-rt-dev)"
if ! command -v clang++ >/dev/null; then
  echo "$skip"
  exit 0
fi
mkdir -p "$build"
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! clang++ -x c++ -fsanitize=fuzzer,address,undefined -o "$build/probe" - <<<"$probe" 2>/dev/null; then
  echo "$skip"
  exit 0
fi
rm -f "$build/probe"

cmake -S "$here/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for name in "${harnesses[@]}"; do targets+=("${name}_fuzzer"); done
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}" >/dev/null

# The longest input each harness is given: room past every bound of its reader.
longest_input() {
  case "$1" in
    icon_read) echo 1024 ;;
    options) echo 8192 ;;
    settings_file) echo 70000 ;;
    key_script) echo 20480 ;;
    *) echo 65536 ;;
  esac
}

failed=()
for name in "${harnesses[@]}"; do
  corpus="$build/corpus/$name"
  crashes="$build/crashes/$name"
  scratch="$build/scratch/$name"
  log="$build/logs/$name.log"
  mkdir -p "$corpus" "$crashes" "$scratch" "$build/logs"
  # New inputs go to the first corpus directory, the build's; the seeds are only read.
  if TMPDIR="$scratch" "$build/${name}_fuzzer" "$corpus" "$here/tests/fuzz/corpus/$name" \
    -max_total_time="$seconds" -max_len="$(longest_input "$name")" -timeout=10 \
    -rss_limit_mb=512 -malloc_limit_mb=256 -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz $name: ${runs:-?} runs in ${seconds} s, corpus $(find "$corpus" -type f | wc -l) inputs"
  else
    failed+=("$name")
    echo "fuzz $name: FAILED (the log: $log)"
    grep -E '^(==[0-9]+==|SUMMARY|    #[0-9]|.*runtime error|artifact_prefix|Test unit written)' "$log" | head -n 40 || true
    echo "Keep the input as a seed once the fault is understood: cp FILE $here/tests/fuzz/corpus/$name/"
  fi
  rm -rf "$scratch"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
