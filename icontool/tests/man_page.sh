#!/usr/bin/env bash
# The man page renders without a warning from groff.
# Usage: man_page.sh GLYPHARY_ICN ICONTOOL_SOURCE BUILD_DIR
set -euo pipefail
page="$2/glyphary-icn.1"
if ! command -v groff >/dev/null || ! command -v man >/dev/null; then
  echo "SKIP: needs groff and man (apt-get install groff-base man-db)"
  exit 77
fi
warnings="$(groff -man -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || { echo "FAIL: groff warns:"; echo "$warnings"; exit 1; }
text="$(MANWIDTH=80 man -l "$page" 2>&1)"
if ! grep -q '^NAME' <<<"$text" || ! grep -q 'glyphary-icn - convert, check, show' <<<"$text"; then
  echo "FAIL: man -l does not show the page"
  echo "$text" | head
  exit 1
fi
grep -q 'glyphary-icn 1.0.0' <<<"$text" || { echo "FAIL: the page names another version"; exit 1; }
echo "ok   the page renders"
