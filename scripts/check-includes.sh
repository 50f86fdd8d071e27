#!/usr/bin/env bash
# The include gate: every C++ file includes only what the include rules of
# the folder READMEs allow, and every header compiles on its own.
#
# A rule is a line of a README.md, indented as code:
#     SUBJECT may include TARGET... (or "nothing")
# SUBJECT is a folder (ending in /) or a file; a TARGET is a folder, a file
# or a standard header (<cstring>). A file obeys the lines of its folder and
# of every folder above it, and its own line, together: it may include its
# folder's files and every target they name. A quoted include is found as
# the build finds it: beside the file, then from the root, src/,
# tests/support/ and icontool/lib/. Where those lines name a standard header,
# they are the only ones the file may include; elsewhere <...> is free.
# Below a folder with a line, every folder that holds C++ files needs its own
# (src/, palmtop/ and tests/ have theirs).
# Usage: check-includes.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
failed=0
fail() {
  echo "$1" >&2
  failed=1
}

declare -A targets origin
while IFS=: read -r readme _ line; do
  read -r subject _ _ rest <<<"$line"
  [ -e "$subject" ] || fail "$readme: a rule for $subject, which does not exist"
  [ "$rest" = nothing ] && rest=""
  targets[$subject]="$rest"
  origin[$subject]="$readme"
done < <(git ls-files -co --exclude-standard '*README.md' | xargs grep -HnE '^    [^ ]+ may include .+$')

sources=()
while IFS= read -r file; do
  [ -f "$file" ] && sources+=("$file")
done < <(git ls-files -co --exclude-standard '*.cpp' '*.h')

# The rule lines that govern a file, nearest first: its own, its folder's
# and those above; and the folder whose files it may include.
governing=()
home=""
find_rules() {
  local path="$1"
  governing=()
  home=""
  [ -n "${targets[$path]+set}" ] && governing+=("$path")
  while [[ "$path" == */* ]]; do
    path="${path%/*}"
    if [ -n "${targets[$path/]+set}" ]; then
      governing+=("$path/")
      [ -n "$home" ] || home="$path/"
    fi
  done
}

# Sets `included` to the path of the file a quoted include names, or to
# nothing when the tree holds none.
resolve() {
  local file="$1" name="$2" dir
  included=""
  for dir in "${file%/*}" . src tests/support icontool/lib; do
    if [ -f "$dir/$name" ]; then
      included="${dir#.}/$name"
      included="${included#/}"
      [[ "$name" != *..* ]] || included="$(realpath -m --relative-to=. "$included")"
      return
    fi
  done
}

# Whether a target list admits an included path or <header>.
admits() {
  local included="$1" target
  for target in $2; do
    [[ "$included" == "$target" || ("$target" == */ && "$included" == "$target"*) ]] && return 0
  done
  return 1
}

declare -A unruled
checked=0
for file in "${sources[@]}"; do
  find_rules "$file"
  [ ${#governing[@]} -gt 0 ] || continue
  subfolder="${file#"${governing[-1]}"}"
  top="${governing[-1]}${subfolder%%/*}/"
  if [[ "$subfolder" == */* && -z "${targets[$top]+set}" && -z "${unruled[$top]+set}" ]]; then
    unruled[$top]=1
    fail "$top: no include rule (write a \"$top may include ...\" line in its README)"
  fi
  allowed=""
  for subject in "${governing[@]}"; do allowed+=" ${targets[$subject]}"; done
  checked=$((checked + 1))
  while IFS=: read -r number text; do
    if [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name="${BASH_REMATCH[1]}"
      resolve "$file" "$name"
      if [ -z "$included" ]; then
        fail "$file:$number: #include \"$name\": no such file in the tree"
        continue
      fi
      [[ "$included" == "$home"* ]] && continue
    elif [[ "$text" =~ \#[[:space:]]*include[[:space:]]*([<][^>]+[>]) ]]; then
      name="${BASH_REMATCH[1]}"
      included="$name"
      [[ "$allowed" == *"<"* ]] || continue
    else
      continue
    fi
    if ! admits "$included" "$allowed"; then
      display="\"$name\""
      [[ "$name" == "<"* ]] && display="$name"
      fail "$file:$number: #include $display: ${governing[0]} may not include $included (${origin[${governing[0]}]})"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
done
[ "$failed" = 1 ] || echo "includes: $checked files as their folders' rules allow"

# Each header on its own, as the first line of an empty translation unit.
# The window's headers need SDL's flags; without SDL they are left out.
headers=()
window_headers=()
for file in "${sources[@]}"; do
  case "$file" in
    palmtop/window/*.h) window_headers+=("$file") ;;
    src/*.h | palmtop/*.h | icontool/*.h | tests/support/*.h) headers+=("$file") ;;
  esac
done
compile_alone() {
  xargs -P "$(nproc)" -I{} g++ -std=c++20 -fsyntax-only -I. -Isrc -Iicontool/lib -Itests/support "$@" \
    -include {} -x c++ /dev/null
}
alone=0
printf '%s\n' "${headers[@]}" | compile_alone || alone=1
if sdl_flags="$(pkg-config --cflags sdl2 2>/dev/null)"; then
  # shellcheck disable=SC2086 # the flags are words
  printf '%s\n' "${window_headers[@]}" | compile_alone $sdl_flags || alone=1
  headers+=("${window_headers[@]}")
else
  echo "palmtop/window's headers left out: SDL2 is missing (apt-get install libsdl2-dev)"
fi
if [ "$alone" = 1 ]; then
  fail "headers: the ones above do not compile on their own"
else
  echo "headers: ${#headers[@]} compile on their own"
fi
exit "$failed"
