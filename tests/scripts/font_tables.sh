#!/usr/bin/env bash
# The committed font tables are what scripts/make_fonts.py makes of the fonts
# of Debian's xfonts-base. Arguments: the glyphary binary, the source directory.
set -euo pipefail
source_dir=$2
fonts=/usr/share/fonts/X11/misc
# The Clean and misc-fixed fonts the script reads.
for font in clR8x8 clR8x10 clR8x12 5x8 6x10; do
  if [ ! -f "$fonts/$font.pcf.gz" ]; then
    echo "xfonts-base is not installed ($fonts/$font.pcf.gz is missing): cannot check the font tables"
    exit 77
  fi
done
if ! command -v python3 >/dev/null; then
  echo "python3 is missing: cannot run scripts/make_fonts.py"
  exit 77
fi

generated="$(mktemp -d)"
trap 'rm -rf "$generated"' EXIT
python3 "$source_dir/scripts/make_fonts.py" --output "$generated" "$fonts"
status=0
for table in font_8x8.cpp font_10x11.cpp font_16x12.cpp; do
  if ! diff -u "$source_dir/palmtop/graphics/$table" "$generated/$table"; then
    echo "palmtop/graphics/$table is not what scripts/make_fonts.py generates: run the script"
    status=1
  fi
done
exit $status
