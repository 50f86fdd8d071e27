#!/usr/bin/env bash
# Builds Glyphary with warnings as errors, checks its style and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-prerequisites.sh" test
build="${GLYPHARY_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DGLYPHARY_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
bash "$here/scripts/check-style.sh" "$build"
bash "$here/scripts/check-includes.sh"
# The page (build-web/page/), which the web_page test runs in Chromium
# beside the native program.
if command -v emcmake >/dev/null; then
  GLYPHARY_WEB_BUILD_DIR="$here/build-web" bash "$here/scripts/web.sh"
else
  echo "emscripten could not be installed: the page is not built, and web_page skips"
fi
# The virtual palmtop's unit tests as WebAssembly under node, on drives held
# in memory (tests/wasm); without emscripten it says so and skips.
bash "$here/scripts/wasm-tests.sh"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300

# The whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer,
# the random soak among it. Optimised a little, without debug information and
# without the desktop window, so that it builds quickly.
sanitized="${GLYPHARY_SANITIZED_BUILD_DIR:-$here/build-sanitized}"
cmake -S "$here" -B "$sanitized" -DGLYPHARY_SANITIZE=ON -DGLYPHARY_WINDOW=OFF -DGLYPHARY_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 >/dev/null
cmake --build "$sanitized" -j"$(nproc)"
ctest --test-dir "$sanitized" --output-on-failure -j"$(nproc)" --timeout 300

# Everything once more with clang, the desktop window included, warnings as
# errors: what one compiler misses the other finds (clang's -Wconversion
# takes in sign conversions). In Release without debug information, so that
# it builds quickly; of its suites the unit and host-fault ones run, which
# take seconds, and the rest is the two builds' above. The benchmarks are
# built here too (not run: bench/run.sh does that), so that they keep
# compiling warning-free.
clang_build="${GLYPHARY_CLANG_BUILD_DIR:-$here/build-clang}"
cmake -S "$here" -B "$clang_build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DGLYPHARY_WINDOW=ON -DGLYPHARY_WERROR=ON -DGLYPHARY_BENCH=ON >/dev/null
cmake --build "$clang_build" -j"$(nproc)"
for suite in palmtop_tests icontool/tests/icon_tool_tests tests/hostfaults/hostfault_tests; do
  (cd "$clang_build" && "./$suite" --gtest_brief=1)
done

# The fuzz harnesses (tests/fuzz), built with clang in build-fuzz/, a few
# seconds each over their seeds and what earlier runs found.
bash "$here/scripts/fuzz.sh" 10
