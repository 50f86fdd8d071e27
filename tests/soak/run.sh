#!/usr/bin/env bash
# The long soak for a release: the random key streams of tests/soak/soak.h
# over many seeds, in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, the seeds split over the machine's cores.
#
#   bash tests/soak/run.sh [--seeds N] [--first SEED] [--jobs J] [--build DIR]
#
# Defaults: 100000 seeds from seed 1, one job per core, the build in
# build-soak. A failing seed is reported with its keys; run it alone with
# --seeds 1 --first SEED.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
seeds=100000
first=1
jobs="$(nproc)"
build="$here/build-soak"
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --first) first="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "usage: $0 [--seeds N] [--first SEED] [--jobs J] [--build DIR]" >&2; exit 2 ;;
  esac
done

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$here" -B "$build" "${generator[@]}" -DGLYPHARY_SANITIZE=ON -DGLYPHARY_WINDOW=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 >/dev/null
cmake --build "$build" --target system_tests -j"$jobs"

perJob=$(( (seeds + jobs - 1) / jobs ))
pids=()
for ((job = 0; job < jobs; ++job)); do
  start=$(( first + job * perJob ))
  count=$(( seeds - job * perJob ))
  [ "$count" -gt "$perJob" ] && count=$perJob
  [ "$count" -le 0 ] && break
  GLYPHARY_SOAK_FIRST=$start GLYPHARY_SOAK_SEEDS=$count \
    "$build/system_tests" --gtest_filter=Soak.Release >"$build/soak-$job.log" 2>&1 &
  pids+=("$!")
  echo "job $job: seeds $start to $(( start + count - 1 ))"
done

failed=0
for ((job = 0; job < ${#pids[@]}; ++job)); do
  if ! wait "${pids[$job]}"; then
    failed=1
    echo "job $job failed; its log: $build/soak-$job.log"
    grep -E '^seed [0-9]+:' "$build/soak-$job.log" || tail -n 20 "$build/soak-$job.log"
  fi
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "soak passed: $seeds seeds from seed $first"
