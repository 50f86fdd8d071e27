#!/usr/bin/env bash
# Builds the virtual palmtop's unit tests as WebAssembly (tests/wasm) with
# emscripten in build-wasm-tests/ and runs them under node, on drives held
# in memory; fails when a test fails. Skips, saying why, where emscripten
# or node is missing. Arguments go to the tests (--gtest_filter=PATTERN
# replaces the one below, --gtest_repeat=N, ...).
# Usage: wasm-tests.sh [GTEST_OPTION...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${GLYPHARY_WASM_TESTS_BUILD_DIR:-$here/build-wasm-tests}"
for tool in emcmake node; do
  if ! command -v "$tool" >/dev/null; then
    echo "wasm tests skipped: $tool is missing (scripts/install-prerequisites.sh test installs emscripten and node)"
    exit 0
  fi
done
# Debian's emscripten finds its JavaScript modules (acorn) only there.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S "$here/tests/wasm" -B "$build" -DGLYPHARY_WERROR=ON >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# The tests left out: those on a host directory, which this build has none
# of (each suite's host instances, and the suites and tests that work on a
# host tree: its links, its free space, its listing order, its root moved
# or removed, a process that has ended); and one whose own mktime cannot
# make its case of 2110 with emscripten's 32-bit time_t.
left_out=(
  '*/Host'
  'DosFileSystemTest.*'
  'Trees/HostNamesListing.*'
  'DosAtomicWrites.LeftOverTemporariesGoAtTheNextListing'
  'DosShownFiles.AMovedRootStaysTheDrive'
  'DosShownFiles.ARemovedRootIsAMissingPath'
  'Backends/DosDriveTest.SearchesReportTheLocalTimeOfTheLastChange/Memory'
)
filter="$(
  IFS=:
  echo "-${left_out[*]}"
)"
node "$build/palmtop_wasm_tests.js" --gtest_brief=1 --gtest_filter="$filter" "$@"
