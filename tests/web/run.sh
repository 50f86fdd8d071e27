#!/usr/bin/env bash
# Runs the page's tests under node: `unit` (its zip reader, key mapping,
# drives and folder reads) or `page` (the page in headless Chromium against
# the native program, and its stores there). Skips (77) with the reason
# where node, Chromium, the npm packages or the page are missing.
# Arguments: unit|page, the glyphary binary, the page's folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kind=$1
if ! command -v node >/dev/null; then
  echo "skipped: node is missing (scripts/install-prerequisites.sh test installs it)"
  exit 77
fi
if [ "$kind" = unit ]; then
  exec node --test "$here/zip_test.mjs" "$here/keys_test.mjs" "$here/drive_test.mjs" "$here/folder_reads_test.mjs"
fi
chromium="${CHROMIUM:-/usr/bin/chromium}"
if [ ! -x "$chromium" ]; then
  echo "skipped: Chromium is missing ($chromium; scripts/install-prerequisites.sh test installs it)"
  exit 77
fi
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  echo "skipped: puppeteer-core is missing (npm ci in tests/web; scripts/install-prerequisites.sh test runs it)"
  exit 77
fi
if [ ! -f "$3/index.html" ]; then
  echo "skipped: no page in $3 (bash scripts/web.sh builds it)"
  exit 77
fi
GLYPHARY_BINARY=$2 GLYPHARY_PAGE_DIR=$3 CHROMIUM=$chromium exec node --test --test-timeout=120000 "$here/page_test.mjs" "$here/storage_test.mjs"
