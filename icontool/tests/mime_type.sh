#!/usr/bin/env bash
# The icon MIME type, registered in a temporary XDG_DATA_HOME with
# update-mime-database, is found by name (any letter case) and by the
# header bytes. Usage: mime_type.sh GLYPHARY_ICN ICONTOOL_SOURCE BUILD_DIR
set -euo pipefail
source_dir="$2"
if ! command -v update-mime-database >/dev/null || ! command -v gio >/dev/null; then
  echo "SKIP: needs update-mime-database and gio (apt-get install shared-mime-info libglib2.0-bin)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/mime/packages" "$work/files"
cp "$source_dir/glyphary-icn.xml" "$work/data/mime/packages/"
XDG_DATA_HOME="$work/data" update-mime-database "$work/data/mime"

printf '\x01\x00\x01\x00\x2c\x00\x20\x00' >"$work/files/HOUSE.ICN"
head -c 192 /dev/zero >>"$work/files/HOUSE.ICN"
cp "$work/files/HOUSE.ICN" "$work/files/house.icn"
cp "$work/files/HOUSE.ICN" "$work/files/picture"   # only the header tells
printf 'not an icon\n' >"$work/files/notes.txt"

failures=0
for case in HOUSE.ICN:image/x-hp-icn house.icn:image/x-hp-icn picture:image/x-hp-icn notes.txt:text/plain; do
  file="${case%%:*}" expected="${case#*:}"
  type="$(XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/local/share:/usr/share \
    gio info -a standard::content-type "$work/files/$file" | sed -n 's/^ *standard::content-type: //p')"
  if [ "$type" = "$expected" ]; then
    echo "ok   $file: $type"
  else
    echo "FAIL $file: $type, not $expected"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
