# shellcheck shell=bash
# Sourced by the window's script tests: skips, failures, a scratch
# directory, Xvfb, and waiting on glyphary and its window. The caller sets
# `glyphary` and `helpers` (tests/window) first.

# shellcheck source=../../scripts/xvfb.sh
# shellcheck disable=SC2154  # helpers is the caller's
source "$helpers/../../scripts/xvfb.sh"

# A developer's own settings file stays out of the tests.
export XDG_CONFIG_HOME=/nonexistent/glyphary-tests

skip() {
  echo "skipped: $*"
  exit 77
}
# How long a wait for something to be ready may take: generous, so that a
# busy two-core machine fails no test that waits by readiness.
readiness=60
need_window_tools() {  # need_window_tools TOOL...: skips when one is missing
  for tool in Xvfb xdotool python3 "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-prerequisites.sh test installs it)"
  done
  # grab WINDOW FILE is defined here and called by expect_window.
  # shellcheck disable=SC2317
  if command -v xwd >/dev/null; then
    grab() { xwd -silent -id "$1" >"$2"; }
  elif command -v import >/dev/null; then
    grab() { import -window "$1" -depth 8 "ppm:$2"; }
  else
    skip "nothing reads a window's pixels: install x11-apps (xwd) or imagemagick (import)"
  fi
  local status=0
  # shellcheck disable=SC2154  # glyphary is the caller's
  SDL_VIDEODRIVER=offscreen "$glyphary" --machine pc >/dev/null 2>&1 </dev/null || status=$?
  [ "$status" -eq 0 ] || skip "this glyphary has no desktop window (built without SDL2)"
}

make_scratch glyphary-test
fail() {
  {
    echo "FAIL: $*"
    if [ -s "$work/errors" ]; then
      echo "glyphary said:"
      cat "$work/errors"
    fi
  } >&2
  exit 1
}

# start_display SIZE: an Xvfb screen of its own, for a window that sounds on no speaker.
start_display() {
  start_xvfb "$1" || fail "Xvfb did not start"
  export SDL_VIDEODRIVER=x11
  export SDL_AUDIODRIVER=dummy  # no run sounds on a developer's speakers
  export LSAN_OPTIONS="suppressions=$helpers/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"  # a sanitized build
}

icon() {  # icon FILE ROWBYTE: a valid 200-byte icon
  mkdir -p "$(dirname "$1")"
  python3 -c "import sys; sys.stdout.buffer.write(bytes([1,0,1,0,44,0,32,0]) + bytes([int(sys.argv[1], 16)]) * 192)" "$2" >"$1"
}

alive() { kill -0 "$1" 2>/dev/null; }
# Waits ($readiness s at most) until the window shows the expected screen.
expect_window() {  # expect_window PID WINDOW EXPECTED.pbm [SCALE]
  local deadline=$((SECONDS + readiness)) verdict
  while :; do
    alive "$1" || fail "glyphary ended while ${3##*/} was due"
    grab "$2" "$work/window.img" || fail "cannot read the window's pixels"
    if verdict="$(python3 "$helpers/compare_window.py" "$work/window.img" "$3" ${4:+"$4"})"; then
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "the window does not show ${3##*/}: $verdict"
    sleep 0.2
  done
}
wait_for_end() {  # wait_for_end PID: sets status to its exit status; $readiness s at most
  local deadline=$((SECONDS + readiness))
  while alive "$1" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  alive "$1" && fail "glyphary did not end"
  status=0
  wait "$1" || status=$?
}
open_window() {  # open_window PID: the window's id once it is mapped
  local window
  window="$(find_window "$readiness")"
  [ -n "$window" ] || fail "no window appeared"
  alive "$1" || fail "glyphary ended instead of opening its window"
  xdotool windowfocus --sync "$window"
  echo "$window"
}

# start_window_manager: Openbox on the display, for what only a window
# manager does (the full screen, a frame); waits $readiness s at most until it runs.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>"$work/openbox.log" &
  pids+=($!)
  for _ in $(seq $((readiness * 10))); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  cat "$work/openbox.log" >&2
  fail "the window manager did not start"
}
