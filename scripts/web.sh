#!/usr/bin/env bash
# Builds Glyphary's page (the program on the virtual palmtop as WebAssembly)
# into build-web/page/, installing Debian's emscripten when it is missing.
# `serve` then serves the page on 127.0.0.1 for a local try.
# Usage: web.sh [serve [PORT]]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${GLYPHARY_WEB_BUILD_DIR:-$here/build-web}"
if ! command -v emcmake >/dev/null; then
  echo "Installing: emscripten"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq emscripten
fi
# Debian's emscripten finds its JavaScript modules (acorn) only there.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGLYPHARY_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "The page: $build/page/index.html"
if [ "${1:-}" = serve ]; then
  exec node "$here/palmtop/web/serve.mjs" "$build/page" "${2:-8640}"
fi
