# shellcheck shell=bash
# Sourced by the scripts that run the window: start_xvfb SIZE starts an Xvfb
# screen of SIZE (e.g. 1600x800) on a free display of its own, adds its pid
# to the caller's `pids` (which the caller kills on exit) and exports
# DISPLAY. Xvfb writes its display number once it accepts clients; until
# then, or if it never does, it is waited for 10 seconds. Needs `work`, the
# caller's scratch directory. Status 1, with Xvfb's log on standard error,
# when it does not start.
start_xvfb() {
  # shellcheck disable=SC2154  # work is the caller's
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    cat "$work/xvfb.log" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}
