#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# when they are missing. Usage: install-prerequisites.sh [run|test]
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libsdl2-dev)
if [ "${1:-}" = test ]; then
  # fuse3 and libfuse3-dev: the FUSE file system of the host-fault tests.
  packages+=(xvfb xdotool x11-apps python3 fuse3 libfuse3-dev)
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
