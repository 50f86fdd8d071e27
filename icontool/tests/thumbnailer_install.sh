#!/usr/bin/env bash
# Installs the build to a temporary prefix and runs the installed
# thumbnailer's own command line, as a file manager would.
# Usage: thumbnailer_install.sh GLYPHARY_ICN ICONTOOL_SOURCE BUILD_DIR
set -euo pipefail
build="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/glyphary-icn share/man/man1/glyphary-icn.1 share/thumbnailers/glyphary-icn.thumbnailer \
  share/mime/packages/glyphary-icn.xml; do
  [ -e "$prefix/$file" ] || { echo "FAIL: $file was not installed"; exit 1; }
done
entry="$prefix/share/thumbnailers/glyphary-icn.thumbnailer"
grep -qx 'MimeType=image/x-hp-icn;' "$entry" || { echo "FAIL: the thumbnailer names another type"; exit 1; }
try_exec="$(sed -n 's/^TryExec=//p' "$entry")"
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ -x "$prefix/bin/$try_exec" ] || { echo "FAIL: TryExec=$try_exec is not in the installed bin"; exit 1; }

# A valid icon: the header and a diagonal line.
{
  printf '\x01\x00\x01\x00\x2c\x00\x20\x00'
  for _ in $(seq 0 31); do printf '\x80\x00\x00\x00\x00\x00'; done
} >"$work/ONE.ICN"
# width_of PNG: the header chunk's width.
width_of() { od -A n -t u1 -j 16 -N 4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }

for size_width in 128:88 256:220 512:484; do
  size="${size_width%:*}" width="${size_width#*:}"
  : >"$work/thumb.png"  # the file manager makes the output file first
  command="${exec_line//%i/$work/ONE.ICN}"
  command="${command//%o/$work/thumb.png}"
  command="${command//%s/$size}"
  read -ra words <<<"$command"
  PATH="$prefix/bin:/usr/bin:/bin" "${words[@]}"
  [ "$(head -c 4 "$work/thumb.png" | tail -c 3)" = PNG ] || { echo "FAIL: size $size: no PNG"; exit 1; }
  got="$(width_of "$work/thumb.png")"
  [ "$got" = "$width" ] || { echo "FAIL: size $size: $got pixels wide, not $width"; exit 1; }
  echo "ok   size $size: $got pixels wide"
done
