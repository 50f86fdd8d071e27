#!/usr/bin/env bash
# A sheet stopped while it is being written (SIGTERM, SIGHUP, SIGKILL)
# leaves no file behind. (A background job ignores SIGINT.) Usage: interrupted_run.sh GLYPHARY_ICN ...
set -euo pipefail
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/icons" "$work/out"
{
  printf '\x01\x00\x01\x00\x2c\x00\x20\x00'
  head -c 192 /dev/urandom
} >"$work/icons/A.ICN"
# 800 icons as links to one: a sheet of them at scale 16 takes about a second.
for n in $(seq 799); do ln "$work/icons/A.ICN" "$work/icons/I$n.ICN"; done

for signal in TERM HUP KILL; do
  "$tool" sheet "$work/icons" -o "$work/out/sheet.png" --scale 16 &
  pid=$!
  sleep 0.2
  kill -s "$signal" "$pid"
  if wait "$pid"; then
    echo "FAIL: the sheet was done before SIG$signal came; the test needs a longer run"
    exit 1
  fi
  left="$(ls -A "$work/out")"
  [ -z "$left" ] || { echo "FAIL: SIG$signal left: $left"; exit 1; }
  echo "ok   SIG$signal: nothing left"
done
