#!/usr/bin/env bash
# scripts/check-includes.sh over a small tree of its own: it passes the tree
# as its README's rules allow it, and fails each broken rule, naming the file
# and the include. Arguments: the glyphary binary, the source directory.
set -euo pipefail
source="$2"
for tool in git g++; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/glyphary-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# src/low/ under src/high/; src/ as a whole keeps to <cstdint>.
make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/src/low" "$work/tree/src/high"
  cp "$source/scripts/check-includes.sh" "$work/tree/scripts/"
  cat >"$work/tree/src/README.md" <<'EOF'
    src/ may include <cstdint>
    src/low/ may include nothing
    src/high/ may include src/low/
EOF
  printf '#pragma once\n#include <cstdint>\nconstexpr uint8_t kLow = 1;\n' >"$work/tree/src/low/low.h"
  printf '#include "low/low.h"\n' >"$work/tree/src/low/low.cpp"
  printf '#pragma once\n#include "low/low.h"\nconstexpr int kHigh = kLow + 1;\n' >"$work/tree/src/high/high.h"
  printf '#include "high/high.h"\n#include "low/low.h"\n' >"$work/tree/src/high/high.cpp"
  git -C "$work/tree" init -q
}

check() {  # check NAME EXPECTED-STATUS EXPECTED-MESSAGE
  local status=0
  bash "$work/tree/scripts/check-includes.sh" >"$work/out" 2>&1 || status=$?
  if [ "$status" != "$2" ] || ! grep -qF -- "$3" "$work/out"; then
    echo "FAIL: $1: status $status, expected $2 with \"$3\"; it said:"
    cat "$work/out"
    exit 1
  fi
}

make_tree
check "the tree as the rules allow" 0 "includes: 4 files"

make_tree
sed -i '1a #include "high/high.h"' "$work/tree/src/low/low.cpp"
check "a lower folder including a higher" 1 \
  'src/low/low.cpp:2: #include "high/high.h": src/low/ may not include src/high/high.h (src/README.md)'

make_tree
sed -i '1a #include <vector>' "$work/tree/src/high/high.cpp"
check "a standard header the rules leave out" 1 "src/high/high.cpp:2: #include <vector>: src/high/ may not"

make_tree
sed -i '1a #include "gone.h"' "$work/tree/src/high/high.cpp"
check "an include of nothing in the tree" 1 'src/high/high.cpp:2: #include "gone.h": no such file in the tree'

make_tree
mkdir "$work/tree/src/new"
printf '#include "low/low.h"\n' >"$work/tree/src/new/new.cpp"
check "a folder without a rule" 1 "src/new/: no include rule"

make_tree
echo '    src/gone/ may include src/low/' >>"$work/tree/src/README.md"
check "a rule for a folder that is gone" 1 "src/README.md: a rule for src/gone/, which does not exist"

make_tree
sed -i '/#include "low\/low.h"/d' "$work/tree/src/high/high.h"
check "a header that needs what its includer included first" 1 "do not compile on their own"
echo "check-includes: passes the tree and fails each broken rule"
