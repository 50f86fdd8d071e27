#!/usr/bin/env bash
# Installs the Debian packages that building and running (run), or the
# tests as well (test, the default), need, when they are missing.
# Usage: install-prerequisites.sh [run|test]
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev)
if [ "${1:-test}" = test ]; then
  # GoogleTest; the window under Xvfb with a window manager; the man pages,
  # the desktop entry and the Debian package; the fonts the font tables come
  # from; imagemagick writes the icon tool's test pictures, shared-mime-info
  # and libglib2.0-bin (gio) check its MIME type; FUSE for the host-fault tests;
  # the shell scripts' checker; the style gate.
  packages+=(libgtest-dev libgmock-dev python3 xvfb xdotool x11-apps x11-utils openbox
             bash-completion groff man-db desktop-file-utils dpkg-dev xfonts-base
             imagemagick shared-mime-info libglib2.0-bin fuse3 libfuse3-dev
             shellcheck clang-format clang-tidy)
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
