#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` of the build, unpacked with dpkg-deb
# into a scratch folder, holds the program and its module under usr/; the
# unpacked program answers --version (--help before it has one) and runs
# headless from there, and the package depends on SDL2.
# Arguments: the glyphary binary, the source directory, the build directory.
set -euo pipefail
glyphary="$1"
helpers="$2/tests/window"
build="$3"
# shellcheck source=../window/session.sh
source "$helpers/session.sh"
grep -q '^GLYPHARY_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && skip "a sanitizer build is no package"
for tool in cpack dpkg-deb dpkg-shlibdeps python3; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-prerequisites.sh test installs it)"
done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(compgen -G "$work/package/*.deb" | head -n1)" || fail "cpack made no .deb"
dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/bin/glyphary"
[ -x "$program" ] || fail "the package has no usr/bin/glyphary"
if [ -f "$(dirname "$glyphary")/libglyphary_window.so" ]; then
  [ -f "$work/root/usr/lib/glyphary/libglyphary_window.so" ] || fail "the package has no window module"
  dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)"
fi
echo "packaged: ${deb##*/}"

if "$program" --help | grep -q -- --version; then
  version="$("$program" --version)" || fail "the unpacked --version failed"
  [[ "$version" == "glyphary "[0-9]* ]] || fail "the unpacked --version says: $version"
  [ "$(dpkg-deb -f "$deb" Version)" = "${version#glyphary }" ] || fail "the package's version is not the program's"
  echo "the unpacked program: $version"
else
  "$program" --help >/dev/null || fail "the unpacked --help failed"
  echo "the unpacked program answers --help (it has no --version yet)"
fi

icon "$work/tree/ALPHA.ICN" AA
status=0
echo 'Tab Tab Down' | "$program" --drive "C=$work/tree" --keys - --screen "$work/screen.pbm" >/dev/null 2>"$work/errors" ||
  status=$?
[ "$status" -eq 3 ] || fail "the unpacked headless run ended with status $status"
[ -s "$work/screen.pbm" ] || fail "the unpacked headless run wrote no screen"
echo "the unpacked program runs headless"
