#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# when they are missing. Usage: install-prerequisites.sh [run|test]
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libsdl2-dev libpng-dev)
if [ "${1:-}" = test ]; then
  # imagemagick writes the icon tool's test pictures; shared-mime-info and
  # libglib2.0-bin (gio) check its MIME type; groff-base and man-db its man page.
  packages+=(xvfb xdotool x11-apps python3 imagemagick shared-mime-info libglib2.0-bin groff-base man-db)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
