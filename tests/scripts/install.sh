#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the program, its window module,
# the man page, the desktop entry, the bash completions, the icons, the
# copyright notices and the changelog land where they belong; the man page
# renders and passes groff's checks and its OPTIONS are the usage's, the
# desktop entry validates and claims only the icon files' MIME type, the
# completions know the options, their values and the files each takes, and
# glyphary's, made at build time from the option table, passes shellcheck;
# under Xvfb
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
    share/bash-completion/completions/glyphary-icn share/doc/glyphary/copyright share/doc/glyphary/changelog.gz \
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
echo "installed: program, module, man page, desktop entry, completions, icons, copyright, changelog"

page="$prefix/share/man/man1/glyphary.1"
MANWIDTH=80 man -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l warned: $(cat "$work/man.err")"
grep -q "EXIT STATUS" "$work/man.txt" || fail "the man page has no exit statuses"
warnings="$(groff -man -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warned: $warnings"
# The parser's options are the ones the usage names (each is known to it),
# and every one of them is in the man page and the README; the completion
# offers exactly these (below).
options="$("$prefix/bin/glyphary" --help | grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u)"
for option in $options; do
  "$prefix/bin/glyphary" "$option" --version 2>&1 | grep -q "unknown option" && fail "the usage names $option, which the parser does not know"
  grep -qF -- "${option//-/\\-}" "$page" || fail "the man page leaves out $option"
  grep -qF -- "$option" "$2/README.md" || fail "the README leaves out $option"
done
# The man page's OPTIONS entries are the usage's options, each with its short
# form, and with a value where the usage gives it one.
entries() {  # entries INDENT: the options at the start of the lines so indented, as -h, --name VALUE
  sed -nE "s/^ {$1}(-[a-z], )?(--[a-z][a-z-]*)( [^ ]+)?( .*)?$/\1\2|\3/p" | sed -E 's/\|.+/ VALUE/; s/\|$//' |
    LC_ALL=C sort
}
usage_entries="$("$prefix/bin/glyphary" --help | entries 2)"
man_entries="$(sed -n '/^OPTIONS$/,/^[A-Z]/p' "$work/man.txt" | entries 7)"
[ "$man_entries" = "$usage_entries" ] ||
  fail "the man page's options are not the usage's: $(diff <(echo "$usage_entries") <(echo "$man_entries"))"
desktop-file-validate "$prefix/share/applications/glyphary.desktop" >"$work/desktop.txt" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/desktop.txt")"
grep -qE "error|warning" "$work/desktop.txt" && fail "desktop-file-validate: $(cat "$work/desktop.txt")"
# The entry opens the icon files, of the type glyphary-icn's MIME package
# declares, and claims no folders.
mime_types="$(sed -n 's/^MimeType=//p' "$prefix/share/applications/glyphary.desktop")"
[ "$mime_types" = "image/x-hp-icn;" ] || fail "the desktop entry claims the MIME types $mime_types"
grep -q '<mime-type type="image/x-hp-icn"' "$prefix/share/mime/packages/glyphary-icn.xml" ||
  fail "no installed MIME package declares image/x-hp-icn"
echo "the man page renders, passes groff -ww and names the usage's options; the desktop entry validates"

if command -v shellcheck >/dev/null; then
  shellcheck -s bash "$prefix/share/bash-completion/completions/glyphary" ||
    fail "the completion made from the option table does not pass shellcheck"
  echo "the completion made from the option table passes shellcheck"
else
  echo "the completion's shellcheck skipped: shellcheck is missing"
fi
if [ -f /usr/share/bash-completion/bash_completion ]; then
  # Each case: the command line up to the cursor, and the completions there,
  # sorted. The line is split into words as bash splits it ('=' is a word of
  # its own), in a folder of icon files, pictures and folders.
  mkdir -p "$work/files/GAMES" "$work/files/tools"
  touch "$work/files/"{a.icn,B.ICN,notes.txt,pic.png,pic.pbm}
  cases=(
    "glyphary --full|--fullscreen"
    "glyphary --vis|--visual-bell"
    "glyphary --machine 1|100lx"
    "glyphary --machine=2|200lx"
    "glyphary --scale |1 2 3 4 fit"
    "glyphary --scale=f|fit"
    "glyphary |B.ICN GAMES a.icn tools"
    "glyphary --screen |GAMES pic.pbm pic.png tools"
    "glyphary --capture-dir |GAMES tools"
    "glyphary --keys |B.ICN GAMES a.icn notes.txt pic.pbm pic.png tools"
    "glyphary --start |"
    "glyphary --drive c|C="
    "glyphary --drive C=t|tools"
    "glyphary --fullscreen=x|"
    "glyphary-icn |check from-image sheet show thumbnail to-png"
    "glyphary-icn --v|--version"
    "glyphary-icn to-png --s|--scale"
    "glyphary-icn to-png a.icn -o |GAMES pic.png tools"
    "glyphary-icn to-png -d |GAMES tools"
    "glyphary-icn to-png --scale=|1 2 3 4 8"
    "glyphary-icn sheet --output=p|pic.png"
    "glyphary-icn from-image |GAMES pic.pbm pic.png tools"
    "glyphary-icn from-image pic.png -o |B.ICN GAMES a.icn tools"
    "glyphary-icn from-image --d|--directory --dither"
    "glyphary-icn check |B.ICN GAMES a.icn tools"
    "glyphary-icn check --|--help --quiet"
    "glyphary-icn sheet --c|--columns"
    "glyphary-icn thumbnail |B.ICN GAMES a.icn tools"
    "glyphary-icn thumbnail a.icn |GAMES pic.png tools"
    "glyphary-icn thumbnail a.icn out.png |128 16 256 32 64"
    "glyphary --|${options//$'\n'/ }"
  )
  completions="$prefix/share/bash-completion/completions"
  for case in "${cases[@]}"; do
    line="${case%%|*}"
    completed="$(cd "$work/files" && bash -c 'source /usr/share/bash-completion/bash_completion
      source "$1"; source "$2"; line="$3"
      read -ra parts <<<"$line"
      COMP_WORDS=()
      for word in "${parts[@]}"; do
        while [[ "$word" == *=* ]]; do
          [ -z "${word%%=*}" ] || COMP_WORDS+=("${word%%=*}")
          COMP_WORDS+=("=")
          word="${word#*=}"
        done
        [ -z "$word" ] || COMP_WORDS+=("$word")
      done
      [[ "$line" != *" " ]] || COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE="$line"; COMP_POINT=${#line}
      "_${COMP_WORDS[0]//-/_}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
      [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd" "' \
      - "$completions/glyphary" "$completions/glyphary-icn" "$line")"
    [ "$completed" = "${case#*|}" ] || fail "the completion of '$line' gives '$completed', not '${case#*|}'"
  done
  echo "the bash completions complete options, their values and the files each takes"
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
