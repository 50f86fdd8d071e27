#!/usr/bin/env bash
# Keys typed in a burst, faster than the window draws, all arrive; a
# stopping signal that comes while the window waits for a key ends the run
# as the power switch does: status 0, the screen written, nothing left
# under TMPDIR.
# Arguments: the glyphary binary, the source directory.
set -euo pipefail
glyphary="$1"
helpers="$2/tests/window"
# shellcheck source=../window/session.sh
source "$helpers/session.sh"
# shellcheck disable=SC2119  # the window's own tools are all this test needs
need_window_tools
start_display 1600x800

for n in $(seq 0 29); do icon "$work/tree/ICON$(printf %03d "$n").ICN" "$(printf %02X $((n * 8)))"; done
mkdir "$work/tmp"

# Twenty-nine Downs run the bar to the last icon, the last of them too.
downs="$(printf 'Down %.0s' $(seq 29))"
printf 'Tab Tab %s shot:%s\n' "$downs" "$work/last.pbm" >"$work/keys"
status=0
"$glyphary" --drive "C=$work/tree" --keys "$work/keys" >/dev/null 2>"$work/errors" || status=$?
[ "$status" -eq 3 ] || fail "the headless run ended with status $status"

# run_window: glyphary in its window over the tree; sets pid and window.
run_window() {
  (TMPDIR="$work/tmp" exec "$glyphary" --drive "C=$work/tree" --scale 2 --screen "$work/screen.pbm") \
    >/dev/null 2>"$work/errors" &
  pid=$!
  pids+=("$pid")
  window="$(open_window "$pid")"
}

run_window
xdotool key Tab Tab
# shellcheck disable=SC2086  # one word a key
xdotool key --delay 0 $downs
expect_window "$pid" "$window" "$work/last.pbm" 2
echo "twenty-nine keys typed at once all arrived"

for signal in TERM INT; do
  run_window
  sleep 0.5  # waiting for a key
  kill -s "$signal" "$pid"
  wait_for_end "$pid"
  [ "$status" -eq 0 ] || fail "SIG$signal ended the window's run with status $status"
  [ -s "$work/screen.pbm" ] || fail "SIG$signal: no screen was written"
  [ -z "$(ls "$work/tmp")" ] || fail "SIG$signal left $(ls "$work/tmp") behind"
  rm "$work/screen.pbm"
  echo "SIG$signal while waiting for a key: the power switch"
done
