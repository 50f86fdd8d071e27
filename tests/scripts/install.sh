#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the program, its window module,
# the man page, the desktop entry, the bash completion and the icons land
# where they belong; the man page renders and passes groff's checks, the
# desktop entry validates, the completion knows the options; under Xvfb
# the installed program opens its window, and so does a copy of the whole
# install moved elsewhere, while a program without its module says where
# it looked.
# Arguments: the glyphary binary, the source directory, the build directory.
set -euo pipefail
glyphary="$1"
helpers="$2/tests/window"
build="$3"
# shellcheck source=../window/session.sh
source "$helpers/session.sh"
need_window_tools man groff desktop-file-validate
[ -f "$(dirname "$glyphary")/libglyphary_window.so" ] || skip "this build has no window module"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "the install failed"; }
for file in bin/glyphary lib/glyphary/libglyphary_window.so share/man/man1/glyphary.1 \
    share/applications/glyphary.desktop share/bash-completion/completions/glyphary \
    share/icons/hicolor/48x48/apps/glyphary.png share/icons/hicolor/96x96/apps/glyphary.png \
    share/icons/hicolor/192x192/apps/glyphary.png; do
  [ -f "$prefix/$file" ] || fail "the install has no $file"
done
for side in 48 96 192; do
  python3 - "$prefix/share/icons/hicolor/${side}x$side/apps/glyphary.png" "$side" <<'PY' || fail "the ${side}x$side icon is wrong"
import struct, sys
data = open(sys.argv[1], "rb").read()
side = int(sys.argv[2])
if data[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", data[16:24]) != (side, side):
    sys.exit(f"not a {side} x {side} PNG")
PY
done
echo "installed: program, module, man page, desktop entry, completion, icons"

page="$prefix/share/man/man1/glyphary.1"
MANWIDTH=80 man -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l warned: $(cat "$work/man.err")"
grep -q "EXIT STATUS" "$work/man.txt" || fail "the man page has no exit statuses"
warnings="$(groff -man -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warned: $warnings"
# Every option the program's usage names is in the man page.
for option in $("$prefix/bin/glyphary" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "${option//-/\\-}" "$page" || fail "the man page leaves out $option"
done
desktop-file-validate "$prefix/share/applications/glyphary.desktop" >"$work/desktop.txt" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/desktop.txt")"
grep -qE "error|warning" "$work/desktop.txt" && fail "desktop-file-validate: $(cat "$work/desktop.txt")"
echo "the man page renders and passes groff -ww; the desktop entry validates"

if [ -f /usr/share/bash-completion/bash_completion ]; then
  completed="$(bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_WORDS=(glyphary --full); COMP_CWORD=1; COMP_LINE="glyphary --full"; COMP_POINT=${#COMP_LINE}
    _glyphary glyphary --full glyphary; echo "${COMPREPLY[*]}"
    COMP_WORDS=(glyphary --machine 1); COMP_CWORD=2; COMP_LINE="glyphary --machine 1"; COMP_POINT=${#COMP_LINE}
    _glyphary glyphary 1 --machine; echo "${COMPREPLY[*]}"' - "$prefix/share/bash-completion/completions/glyphary")"
  [ "$completed" = $'--fullscreen\n100lx' ] || fail "the completion gives: $completed"
  echo "the bash completion completes options and their values"
fi

start_display 1024x600
icon "$work/tree/ALPHA.ICN" AA
opens_window() {  # opens_window PROGRAM WHAT
  ("$1" --drive "C=$work/tree") >/dev/null 2>"$work/errors" &
  pid=$!
  pids+=("$pid")
  open_window "$pid" >/dev/null
  xdotool key F10
  wait_for_end "$pid"
  [ "$status" -eq 0 ] || fail "$2: F10 ended the run with status $status"
}
opens_window "$prefix/bin/glyphary" "installed"
mv "$prefix" "$work/moved"
opens_window "$work/moved/bin/glyphary" "moved with its module"
echo "the installed program opens its window, also moved together with its module"

mkdir "$work/alone"
cp "$work/moved/bin/glyphary" "$work/alone/"
status=0
"$work/alone/glyphary" --drive "C=$work/tree" >/dev/null 2>"$work/errors" </dev/null || status=$?
[ "$status" -ne 0 ] || fail "a program without its module ended with status 0"
grep -q "$work/alone/libglyphary_window.so" "$work/errors" || fail "a program without its module does not say where it looked"
echo "a program without its module says where it looked (status $status)"
