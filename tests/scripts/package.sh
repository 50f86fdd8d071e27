#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` of the build, unpacked with dpkg-deb
# into a scratch folder, holds the program and its module under usr/; the
# unpacked program answers --version (--help before it has one) and runs
# headless from there, and the package depends on SDL2. The package carries
# the copyright notices, its changelog and compressed man pages, one version
# and the maintainer of the build's setting, no maintainer scripts; and
# lintian finds no error, warning or missing hardening in it (the test skips
# at the end where lintian is missing).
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

# What Debian asks of every package, also where lintian is missing.
doc="$work/root/usr/share/doc/glyphary"
head -n1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
for notice in "Permission is hereby granted, free of charge" "Copyright 1989 Dale Schumacher" \
    "that the above copyright notice appear in all copies" "Public domain font.  Share and enjoy."; do
  grep -qF "$notice" "$doc/copyright" || fail "the copyright file leaves out: $notice"
done
package_version="$(dpkg-deb -f "$deb" Version)"
changelog_top="$(gzip -cd "$doc/changelog.gz" | sed -n 1p)" || fail "the package has no changelog.gz"
[[ "$changelog_top" == "glyphary ($package_version) "* ]] ||
  fail "the changelog's latest entry is not version $package_version: $changelog_top"
for name in glyphary glyphary-icn; do
  [ -f "$work/root/usr/share/man/man1/$name.1.gz" ] || fail "the package has no usr/share/man/man1/$name.1.gz"
done
for page in "$work/root/usr/share/man/"*/*; do
  if [[ "$page" != *.gz ]] || ! gzip -t "$page"; then fail "the man page ${page##*/} is not compressed"; fi
  name="$(basename "$page" | sed 's/\.[1-9]\.gz$//')"
  [[ "$(gzip -cd "$page" | sed -n '/^\.TH /p')" == *" \"$name $package_version\" "* ]] ||
    fail "the man page ${page##*/} is not of version $package_version"
done
[ "$("$work/root/usr/bin/glyphary-icn" --version)" = "glyphary-icn $package_version" ] ||
  fail "glyphary-icn --version is not $package_version: $("$work/root/usr/bin/glyphary-icn" --version)"
maintainer="$(sed -n 's/^GLYPHARY_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "the package's maintainer is not the build's GLYPHARY_MAINTAINER ($maintainer): $(dpkg-deb -f "$deb" Maintainer)"
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [ ! -e "$work/control/$script" ] || fail "the package has a $script: $(cat "$work/control/$script")"
done
echo "the package carries its copyright, changelog, compressed man pages, one version ($package_version)"

command -v lintian >/dev/null || skip "lintian is missing (scripts/install-prerequisites.sh test installs it)"
# Errors and warnings fail; of the notes, those on hardening do.
lintian --fail-on none --display-info --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" ||
  { cat "$work/lintian.txt" "$work/lintian.err" >&2; fail "lintian did not finish"; }
grep -E '^[EW]: |^I: [^ ]+ hardening-' "$work/lintian.txt" >&2 && fail "lintian found the faults above"
echo "lintian finds no error, warning or missing hardening"
