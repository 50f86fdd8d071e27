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

# Every operator new and new[] (nothrow and aligned forms included), and
# operator delete, which only heap memory ever reaches; the C library's
# allocators and the functions that hand back memory they allocated; the
# exception object of a throw; and the members of the standard library's
# strings and streams, which allocate inside the standard library where no
# operator new shows in this library.
allocation='^(_Znw|_Zna|_Zdl|_Zda)'
allocation+='|^(malloc|calloc|realloc|reallocarray|free|aligned_alloc|posix_memalign|memalign|valloc|pvalloc)$'
allocation+='|^(strdup|strndup|wcsdup|__strdup|asprintf|vasprintf|__asprintf_chk|__vasprintf_chk)$'
allocation+='|^(getline|getdelim|__getdelim|open_memstream|open_wmemstream|realpath|get_current_dir_name|tempnam)$'
allocation+='|^(sbrk|brk|mmap|mmap64)$'
allocation+='|^(__cxa_allocate_exception|__cxa_allocate_dependent_exception)$'
allocation+='|^_ZNK?St7__cxx11(12basic_string|15basic_stringbuf|18basic_stringstream|19basic_[io]stringstream)'
allocation+='|^_ZNK?S[sio]|^_ZSt4(cin|cout|cerr|clog)$|^_ZNSt8ios_base4Init'

found="$(nm -u --format=just-symbols "$library" | sort -u | grep -E "$allocation" || true)"
if [ -n "$found" ]; then
  echo "the system's code refers to allocation functions:"
  if command -v c++filt >/dev/null; then echo "$found" | c++filt; else echo "$found"; fi
  echo "referred to from:"
  while read -r symbol; do
    nm -A -u "$library" | awk -v symbol="$symbol" '$NF == symbol { print $1 }'
  done <<<"$found" | sort -u
  exit 1
fi
echo "no allocation function in $(basename "$library")"
