#!/usr/bin/env bash
# Builds Glyphary and opens it in a window on a scratch copy of the sample
# icons, so nothing in the checkout changes. Extra arguments go to glyphary.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-prerequisites.sh" run
build="${GLYPHARY_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target glyphary make_samples
scratch="$(mktemp -d "${TMPDIR:-/tmp}/glyphary-samples.XXXXXX")"
"$build/make_samples" "$scratch"
echo "Sample icons in $scratch (drive C:)"
exec "$build/glyphary" --drive "C=$scratch" "$@"
