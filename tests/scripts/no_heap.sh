#!/usr/bin/env bash
# The system keeps no heap: its static library must not refer to any
# allocation function. Arguments: the glyphary binary, the source directory.
set -euo pipefail
library="$(dirname "$1")/libglyphary_system.a"
if ! command -v nm >/dev/null; then
  echo "nm is missing: cannot inspect $library"
  exit 77
fi
[ -f "$library" ] || { echo "no library at $library"; exit 1; }

allocation='^(_Znwm|_Znam|_ZnwmRKSt9nothrow_t|_ZnamRKSt9nothrow_t|_ZnwmSt11align_val_t|_ZnamSt11align_val_t|malloc|calloc|realloc|reallocarray|free|aligned_alloc|posix_memalign|memalign|valloc|pvalloc|strdup|strndup|__cxa_allocate_exception|sbrk|brk|mmap|mmap64)$'
found="$(nm -u --format=just-symbols "$library" | sort -u | grep -E "$allocation" || true)"
if [ -n "$found" ]; then
  echo "the system's code refers to allocation functions:"
  echo "$found"
  echo "referred to from:"
  nm -A -u "$library" | grep -E " U ($(echo "$found" | paste -sd'|'))$" || true
  exit 1
fi
echo "no allocation function in $(basename "$library")"
