#!/usr/bin/env bash
# The man page, as the build configures it, renders without a warning from
# groff, is of the tool's version, and describes every command and option
# that the tool's --help names.
# Usage: man_page.sh GLYPHARY_ICN ICONTOOL_SOURCE BUILD_DIR
set -euo pipefail
tool="$1"
page="$3/icontool/glyphary-icn.1"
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
version="$("$tool" --version)"
grep -qF "$version" <<<"$text" || { echo "FAIL: the page names another version than $version"; exit 1; }
echo "ok   the page renders"

wide="$(MANWIDTH=400 man -l "$page" 2>&1)"
mapfile -t commands < <("$tool" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ "${#commands[@]}" -gt 0 ] || { echo "FAIL: no commands in glyphary-icn --help"; exit 1; }
missing=0
for command in "${commands[@]}"; do
  grep -qF "glyphary-icn $command" <<<"$wide" || { echo "FAIL: the page has no synopsis of $command"; missing=1; }
  for option in $("$tool" "$command" --help | grep -oE -- '(^|[^a-z-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' |
    sort -u); do
    grep -qF -- "$option" <<<"$wide" || { echo "FAIL: $command --help names $option, the page does not"; missing=1; }
  done
done
[ "$missing" -eq 0 ] || exit 1
echo "ok   the page has every command and option of --help: ${commands[*]}"
