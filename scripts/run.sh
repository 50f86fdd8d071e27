#!/usr/bin/env bash
# Builds Glyphary and opens it in a window on a scratch copy of the sample
# icons, so nothing in the checkout changes; the copy goes when the window
# closes. Extra arguments go to glyphary.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-prerequisites.sh" run
build="${GLYPHARY_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target glyphary make_samples
scratch="$(mktemp -d "${TMPDIR:-/tmp}/glyphary-samples.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
"$build/make_samples" "$scratch"
echo "Sample icons in $scratch (drive C:)"
"$build/glyphary" --drive "C=$scratch" "$@"
