#!/usr/bin/env bash
# The desktop window under Xvfb: the CPU time the program uses while it
# waits for a key for 10 seconds (goal: under 1 % of that time), the
# frames each key presents (goal: one for a key that changes the screen,
# none for one that does not), counted by the present_counter module, and
# the time from start to the first frame beside that of hello_window, a
# minimal SDL2 program with a window of the same size (goal: at most 1.5x);
# and the CPU time per key that changes the screen beside hello_window's
# repaint of its whole window for each key (goal: at most 0.5x), with that of
# a key that changes nothing beside it, and that of a bare X window that
# reads the keys and draws nothing (what any X client pays for the events).
# Argument: the benchmark build directory (default: build-bench).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
glyphary="$build/glyphary"
counter="$build/bench/libpresent_counter.so"
hello="$build/bench/hello_window"
bare="$build/bench/bare_x_window"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "window figures skipped: $tool is missing" >&2; exit 77; }
done
if [ ! -x "$glyphary" ] || [ ! -f "$counter" ] || [ ! -x "$hello" ] || [ ! -x "$bare" ]; then
  echo "build the benchmarks first (bench/run.sh)" >&2
  exit 1
fi

# shellcheck source=../scripts/xvfb.sh
source "$here/scripts/xvfb.sh"
make_scratch glyphary-window
python3 - "$work/icons/ICONS" <<'PY'
import os, sys
os.makedirs(sys.argv[1])
for n in range(100):
    open(f"{sys.argv[1]}/ICON{n:03d}.ICN", "wb").write(bytes([1, 0, 1, 0, 44, 0, 32, 0]) + bytes([n]) * 192)
PY

start_xvfb 1600x800 || { echo "Xvfb did not start" >&2; exit 1; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

GLYPHARY_PRESENT_COUNT="$work/presents" LD_PRELOAD="$counter" \
  "$glyphary" --no-config --drive "C=$work/icons" --start 'C:\ICONS' >/dev/null 2>"$work/errors" &
pid=$!
pids+=("$pid")
window="$(find_window 20)"
[ -n "$window" ] || { cat "$work/errors" >&2; echo "no window appeared" >&2; exit 1; }
xdotool windowfocus --sync "$window"

presents() { cat "$work/presents" 2>/dev/null || echo 0; }
# Sets frames to the frames presented since the last call, once no new one
# has come for a quarter of a second.
settled=0
frames=0
count_frames() {
  local before="$settled" now
  for _ in $(seq 40); do
    sleep 0.25
    now="$(presents)"
    [ "$now" = "$settled" ] && break
    settled="$now"
  done
  frames=$((settled - before))
}
count_frames  # the opening frames

hertz="$(getconf CLK_TCK)"
before="$(cpu_ticks "$pid")"
sleep 10
used=$(($(cpu_ticks "$pid") - before))
idle="$(python3 -c "print(f'{100 * $used / (10 * $hertz):.2f}')")"

missed=0
printf '%-48s %-14s %s\n' "figure" "measured" "goal"
# row FIGURE MEASURED GOAL OK: a line of the table, "met" when OK is 1; a
# goal missed makes the exit status 1 (so this runs in the script's own shell).
row() {
  local result=met
  if [ "$4" != 1 ]; then
    result=MISSED
    missed=1
  fi
  printf '%-48s %-14s %-8s %s\n' "$1" "$2" "$3" "$result"
}
ok=$(python3 -c "print(1 if $used < 0.01 * 10 * $hertz else 0)")
row "CPU time while idle for 10 s" "$idle % ($used of $((10 * hertz)) ticks)" "< 1 %" "$ok"

# key | what it does in the session: Tab Tab lead into the Files pane.
keys=("Tab|the Quit button takes the focus" "Tab|into the Files pane" "Down|the bar moves" "Down|the bar moves"
      "Down|the bar moves" "Down|the bar moves" "Down|the bar moves" "Down|the bar moves" "Down|the list scrolls"
      "Up|the bar moves")
for step in "${keys[@]}"; do
  xdotool key "${step%%|*}"
  count_frames
  row "${step%%|*}: ${step#*|}" "$frames frame(s)" "1" $((frames == 1))
done
for _ in $(seq 7); do xdotool key Up; done  # back to the first icon
count_frames
xdotool key Up
count_frames
row "Up on the first icon: nothing changes" "$frames frame(s)" "0" $((frames == 0))

xdotool key F10
wait "$pid" || true

# Start-up to the first frame: the window fits the 1600 x 800 screen at scale 2.
read -r mine bound ratio <<<"$(python3 "$here/bench/first_frame.py" "$counter" 21 \
  -- "$glyphary" --no-config --drive "C=$work/icons" --start 'C:\ICONS' -- "$hello" 1280 400)"
ok=$(python3 -c "print(1 if $ratio <= 1.5 else 0)")
row "Start-up to the first frame, beside hello_window" "${ratio}x ($mine / $bound ms)" "<= 1.5x" "$ok"

# The CPU time per key: 400 keys, Down and Up by turns, in five rounds; then
# Shift, which Glyphary draws nothing for: what the key's events alone cost.
key_cpu() { python3 "$here/bench/key_cpu.py" 400 5 "$1" -- "$glyphary" --no-config --drive "C=$work/icons" \
  --start 'C:\ICONS' -- "$hello" 1280 400; }
read -r mine bound ratio <<<"$(key_cpu Down,Up)"
ok=$(python3 -c "print(1 if $ratio <= 0.5 else 0)")
row "CPU per key, beside hello_window's repaint" "${ratio}x ($mine / $bound us)" "<= 0.5x" "$ok"
read -r mine bound ratio <<<"$(key_cpu Shift_L,Shift_L)"
printf '%-48s %-14s %s\n' "  Shift (draws nothing), beside the same" "${ratio}x ($mine / $bound us)" "report"
# The floor of any X client on this display: a bare window reading the same keys.
read -r mine bound ratio <<<"$(python3 "$here/bench/key_cpu.py" 400 5 Down,Up -- "$bare" 1280 400 -- "$hello" 1280 400)"
printf '%-48s %-14s %s\n' "  a bare X window reading the keys, the same" "${ratio}x ($mine / $bound us)" "report"
exit "$missed"
