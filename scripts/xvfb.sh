# shellcheck shell=bash
# Sourced by the scripts that run the window (its tests and benchmarks):
# a scratch directory cleared on exit, an Xvfb screen of its own, and the
# window and its CPU time looked up.

# make_scratch NAME: sets `work` to a new scratch directory under $TMPDIR
# and `pids` to an empty list; when the script exits, each process in
# `pids` is killed and the directory removed.
make_scratch() {
  work="$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")"
  pids=()
  trap clear_scratch EXIT
}
# shellcheck disable=SC2317  # run by the EXIT trap
clear_scratch() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# start_xvfb SIZE starts an Xvfb screen of SIZE (e.g. 1600x800) on a free
# display of its own, adds its pid to `pids` and exports DISPLAY. Xvfb
# writes its display number once it accepts clients; until then, or if it
# never does, it is waited for 10 seconds. Status 1, with Xvfb's log on
# standard error, when it does not start. GLYPHARY_XVFB_OPTIONS adds
# options of Xvfb's (e.g. "-extension MIT-SHM", a server that shares no
# memory with its clients).
start_xvfb() {
  local xvfb_options=()
  read -ra xvfb_options <<<"${GLYPHARY_XVFB_OPTIONS:-}"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp "${xvfb_options[@]}" 3>"$work/display" 2>"$work/xvfb.log" &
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

# find_window SECONDS: the id of Glyphary's window once it is mapped, on
# standard output; nothing when none appears within SECONDS.
find_window() {
  timeout "$1" xdotool search --sync --onlyvisible --name '^Glyphary$' | head -n1 || true
}

# cpu_ticks PID: the user and system CPU time the process has used, in
# clock ticks (getconf CLK_TCK a second).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
