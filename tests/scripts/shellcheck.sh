#!/usr/bin/env bash
# Every shell script of the repository passes shellcheck, warnings and notes
# included. .shellcheckrc lets -x find a sourced script beside the one that
# sources it. Arguments: the glyphary binary, the source directory.
set -euo pipefail
cd "$2"
if ! command -v shellcheck >/dev/null; then
  echo "skipped: shellcheck is missing (scripts/install-prerequisites.sh test installs it)"
  exit 77
fi

scripts=()
if [ -e .git ]; then
  # Tracked scripts and new ones not yet added; none that git ignores.
  while IFS= read -r script; do
    [ -f "$script" ] && scripts+=("$script")
  done < <(git ls-files --cached --others --exclude-standard '*.sh' '*.bash')
else
  while IFS= read -r script; do
    scripts+=("$script")
  done < <(find . \( -name .git -o -name 'build*' \) -prune -o -type f \( -name '*.sh' -o -name '*.bash' \) -print)
fi
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no shell scripts found in $PWD"; exit 1; }

if ! shellcheck -x "${scripts[@]}"; then
  echo "FAIL: shellcheck reports the scripts above"
  exit 1
fi
echo "shellcheck: ${#scripts[@]} scripts clean"
