#!/usr/bin/env bash
# Instruction counts under callgrind, stable figures to compare from change
# to change (they leave out the time the host's system calls take):
#   - one Down key in the Files pane over 100 icons, as the difference
#     between two headless runs that differ by that one key: the 6th Down
#     (the bar moves) and the 8th (the list scrolls);
#   - one ScanDirectory of a directory of 10,000 plain files (100 icons) and
#     1,000 subdirectories: the start-up scan alone (--toggle-collect).
# Argument: the glyphary binary (default: build-bench/glyphary).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
glyphary="${1:-$here/build-bench/glyphary}"
command -v valgrind >/dev/null || { echo "valgrind is missing: apt-get install valgrind" >&2; exit 1; }
[ -x "$glyphary" ] || { echo "no glyphary at $glyphary (build it, or name it)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/glyphary-callgrind.XXXXXX")"
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, sys
root = sys.argv[1]
icon = bytes([1, 0, 1, 0, 44, 0, 32, 0]) + bytes([0x5A]) * 192
os.makedirs(f"{root}/icons/ICONS")
for n in range(100):
    open(f"{root}/icons/ICONS/ICON{n:03d}.ICN", "wb").write(icon)
os.makedirs(f"{root}/big/BIG")
for n in range(10000):
    name = f"F{n:07d}.ICN" if n % 100 == 0 else f"F{n:07d}.DAT"
    open(f"{root}/big/BIG/{name}", "wb").write(icon if n % 100 == 0 else b"x" * 64)
for n in range(1000):
    os.mkdir(f"{root}/big/BIG/S{n:07d}")
PY

# Instructions of a headless run; extra arguments go to valgrind.
instructions() {  # instructions DRIVE START KEYS [VALGRIND_OPTIONS...]
  local drive="$1" start="$2" keys="$3"
  shift 3
  printf '%s\n' "$keys" >"$work/keys"
  rm -f "$work"/out.*
  valgrind --tool=callgrind --callgrind-out-file="$work/out.%p" "$@" \
    "$glyphary" --no-config --drive "C=$drive" --start "$start" --keys "$work/keys" >/dev/null 2>&1 || true
  # glyphary leaves its exit's wait to a child it forks, whose count is
  # written beside its own: the program's is the larger.
  awk '/^(summary|totals):/ { if ($2 > most) most = $2; nextfile } END { print most + 0 }' "$work"/out.*
}
downs() { local keys="Tab Tab"; for _ in $(seq "$1"); do keys+=" Down"; done; echo "$keys"; }
key_cost() {  # key_cost N: the instructions of the Nth Down
  echo $(($(instructions "$work/icons" 'C:\ICONS' "$(downs "$1")") - \
          $(instructions "$work/icons" 'C:\ICONS' "$(downs $(($1 - 1)))")))
}

printf '%-52s %12s\n' "figure" "instructions"
printf '%-52s %12d\n' "Down key, the bar moves (the 6th Down)" "$(key_cost 6)"
printf '%-52s %12d\n' "Down key, the list scrolls (the 8th Down)" "$(key_cost 8)"
printf '%-52s %12d\n' "ScanDirectory, 10,000 files and 1,000 subdirectories" \
  "$(instructions "$work/big" 'C:\BIG' "" --collect-atstart=no '--toggle-collect=ScanDirectory()')"
