#!/usr/bin/env bash
# glyphary-icn's figures: 1,000 icons to PNG in one `to-png -d` call beside
# ImageMagick's mogrify converting the same pictures from raw gray in one
# call (goal: at least 10x faster, median of five alternating rounds), and
# the peak resident size of a contact sheet of 10,000 icons (goal: under
# 16 MiB). The build directory is build-bench unless GLYPHARY_BENCH_DIR
# names another. Exit status 1 when a goal is missed, 77 without mogrify.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${GLYPHARY_BENCH_DIR:-$here/build-bench}"
mogrify=/usr/bin/mogrify
if [ ! -x "$mogrify" ] || ! command -v python3 >/dev/null; then
  echo "glyphary-icn figures skipped: they need ImageMagick and Python 3 (apt-get install imagemagick python3)"
  exit 77
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHARY_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target glyphary-icn peak_resident >/dev/null
tool="$build/icontool/glyphary-icn"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The same random pictures as icon files and as raw 8-bit gray (0 ink, 255 paper).
python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
random.seed(1)
for folder in ("icons", "gray", "sheet"):
    os.makedirs(os.path.join(work, folder))
header = bytes([1, 0, 1, 0, 44, 0, 32, 0])
for n in range(10000):
    rows = bytearray(random.getrandbits(8) for _ in range(192))
    for y in range(32):
        rows[y * 6 + 5] &= 0xF0
    if n < 1000:
        open(os.path.join(work, "icons", "I%04d.ICN" % n), "wb").write(header + rows)
        gray = bytes(0 if rows[y * 6 + x // 8] >> (7 - x % 8) & 1 else 255 for y in range(32) for x in range(44))
        open(os.path.join(work, "gray", "I%04d.gray" % n), "wb").write(gray)
    folder = os.path.join(work, "sheet", "D%02d" % (n // 500))
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, "S%05d.ICN" % n), "wb").write(header + rows)
PY

now() { date +%s%N; }
ratios=()
for _ in 1 2 3 4 5; do
  rm -rf "$work/png" "$work/magick" && mkdir "$work/png" "$work/magick"
  start=$(now)
  "$tool" to-png -d "$work/png" "$work"/icons/*.ICN
  middle=$(now)
  "$mogrify" -path "$work/magick" -size 44x32 -depth 8 -format png "gray:$work/gray/*.gray"
  end=$(now)
  ratios+=("$(((end - middle) * 100 / (middle - start))) $(((middle - start) / 1000000)) $(((end - middle) / 1000000))")
done
if [ "$(find "$work/png" -type f | wc -l)" -ne 1000 ] || [ "$(find "$work/magick" -type f | wc -l)" -ne 1000 ]; then
  echo "a conversion did not write its 1,000 pictures"
  exit 1
fi
read -r ratio ours theirs <<<"$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n 3p)"
status=0
printf '1,000 icons to PNG: glyphary-icn %d ms, mogrify %d ms: %d.%02dx faster (goal: at least 10x)\n' \
  "$ours" "$theirs" $((ratio / 100)) $((ratio % 100))
[ "$ratio" -ge 1000 ] || status=1

read -r exit_status peak <<<"$("$build/bench/peak_resident" "$tool" sheet "$work/sheet" -o "$work/sheet.png")"
[ "$exit_status" = 0 ] || { echo "the sheet failed (status $exit_status)"; exit 1; }
printf 'Sheet of 10,000 icons: peak resident size %d.%d MiB (goal: under 16 MiB)\n' $((peak / 1024)) $((peak % 1024 * 10 / 1024))
[ "$peak" -lt 16384 ] || status=1
exit "$status"
