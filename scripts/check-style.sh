#!/usr/bin/env bash
# The style gate: every C++ file as clang-format (.clang-format) would write
# it, and clang-tidy's checks (.clang-tidy) quiet over the project's own
# sources and its tests, compiled as BUILD_DIR's compile_commands.json says.
# Usage: check-style.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
cd "$here"
# Files not yet added count too (all but what .gitignore leaves out), so that
# a new file meets the gate before its first commit. The font tables are
# written by scripts/make_fonts.py, which has its own check.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
  grep -v '^palmtop/graphics/font_[0-9x]*\.cpp$' | while read -r file; do [ -f "$file" ] && echo "$file"; done)

if command -v clang-format >/dev/null; then
  clang-format --dry-run --Werror "${sources[@]}"
  echo "format: ${#sources[@]} files as .clang-format writes them"
else
  echo "format check skipped: clang-format is missing (apt-get install clang-format)"
fi

if command -v clang-tidy >/dev/null; then
  # palmtop/web/ builds only with emscripten (scripts/web.sh) and tests/fuzz/
  # only with clang's libFuzzer (scripts/fuzz.sh), both outside BUILD_DIR.
  mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' | grep -E '^(src|palmtop|icontool|dist|tools|tests)/' |
    grep -Ev '^(palmtop/web|tests/fuzz)/')
  # Clang's -Wconversion takes in -Wsign-conversion, which GCC's does not:
  # the compiler's warnings are the build's, not clang-tidy's.
  printf '%s\n' "${units[@]}" |
    xargs -P "$(nproc)" -n 8 clang-tidy -p "$build" --quiet --extra-arg=-Wno-sign-conversion 2>/dev/null
  echo "clang-tidy: ${#units[@]} files without a finding"
else
  echo "clang-tidy skipped: it is missing (apt-get install clang-tidy)"
fi
