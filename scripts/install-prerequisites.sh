#!/usr/bin/env bash
# Installs the Debian packages that building and running (run), or the
# tests as well (test, the default), need, when they are missing.
# Usage: install-prerequisites.sh [run|test]
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev)
if [ "${1:-test}" = test ]; then
  # GoogleTest; the window under Xvfb with a window manager; the man pages,
  # the desktop entry and the Debian package (lintian); the fonts the font tables come
  # from; imagemagick writes the icon tool's test pictures, shared-mime-info
  # and libglib2.0-bin (gio) check its MIME type; FUSE for the host-fault tests;
  # the shell scripts' checker; the style gate; clang, for the build on a
  # second compiler and its libFuzzer for the fuzz harnesses; Google
  # Benchmark, which the clang build compiles the benchmarks with.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xdotool x11-apps x11-utils openbox
             bash-completion groff man-db desktop-file-utils dpkg-dev lintian xfonts-base
             imagemagick shared-mime-info libglib2.0-bin fuse3 libfuse3-dev
             shellcheck clang-format clang-tidy clang libclang-rt-dev)
  # The page (scripts/web.sh) and its tests: emscripten, Chromium, and node
  # with npm (a node installed otherwise, npm included, is kept); and
  # GoogleTest's sources, which the unit tests built as WebAssembly
  # (scripts/wasm-tests.sh) compile with emscripten.
  packages+=(emscripten chromium googletest)
  command -v npm >/dev/null || packages+=(nodejs npm)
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

# The page tests' npm packages, as tests/web/package-lock.json pins them
# (puppeteer-core drives Debian's Chromium and downloads no browser).
if [ "${1:-test}" = test ]; then
  web_tests="$(cd "$(dirname "$0")/../tests/web" && pwd)"
  if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
    [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    (cd "$web_tests" && npm ci --ignore-scripts --no-audit --no-fund)
  fi
fi
