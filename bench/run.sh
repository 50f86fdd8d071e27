#!/usr/bin/env bash
# Builds the benchmarks and runs them: each figure measured beside its bound
# in the same run (repeated, the benchmarks interleaved at random) and
# printed as a ratio with its goal; then the window's figures under Xvfb
# (window.sh), glyphary-icn's (icn_tool.sh) and the instruction counts under
# callgrind (callgrind.sh).
# Extra arguments go to the benchmark binary (--benchmark_filter=REGEX, ...).
# The build directory is build-bench unless GLYPHARY_BENCH_DIR names
# another. Exit status 1 when a goal is missed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${GLYPHARY_BENCH_DIR:-$here/build-bench}"
if [ ! -f /usr/include/benchmark/benchmark.h ] || ! command -v python3 >/dev/null; then
  echo "The benchmarks need Google Benchmark and Python 3: apt-get install libbenchmark-dev python3" >&2
  exit 1
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHARY_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target glyphary_bench present_counter hello_window bare_x_window >/dev/null

status=0
results="$build/bench-results.json"
"$build/bench/glyphary_bench" --benchmark_format=json --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true "$@" >"$results"
python3 "$here/bench/report.py" "$results" || status=1
echo
bash "$here/bench/window.sh" "$build" || { code=$?; [ "$code" -eq 77 ] || status=1; }
echo
GLYPHARY_BENCH_DIR="$build" bash "$here/bench/icn_tool.sh" || { code=$?; [ "$code" -eq 77 ] || status=1; }
echo
if command -v valgrind >/dev/null; then
  bash "$here/bench/callgrind.sh" "$build/glyphary"
else
  echo "instruction counts skipped: valgrind is missing (apt-get install valgrind)"
fi
exit "$status"
