#!/usr/bin/env bash
# The desktop window end to end, under Xvfb: keys typed with xdotool reach
# the palmtop as the headless runner's key script delivers them, and the
# window's own pixels, scaled down, show the headless runner's screen at
# every check; a click on a box of the key bar types its function key and
# the wheel types Up and Down; resizing keeps a whole scale; the idle program
# sleeps; a beep sounds as traced; without a speaker, and with --visual-bell,
# the picture flashes inverted for a beep and comes back by itself; F12
# writes a screenshot; F10 ends the run with status 0, and so does the
# window's close button; a refusal opens no window.
# Arguments: the glyphary binary, the source directory.
set -euo pipefail
glyphary="$1"
helpers="$2/tests/window"
# shellcheck source=../window/session.sh
source "$helpers/session.sh"
# shellcheck disable=SC2119  # the window's own tools are all this test needs
need_window_tools
start_display 2048x1024

make_tree() {
  icon "$1/ALPHA.ICN" AA
  icon "$1/BETA.ICN" 0F
  head -c 120 "$1/ALPHA.ICN" >"$1/SHORT.ICN"
  icon "$1/GAMES/DICE.ICN" 3C
}

# The session: xdotool's action | the same keys as key-script tokens. A
# "check" compares the window with the headless runner's screen at that point.
# "click X Y" is the left button at that pixel of the window (scale 2: the
# key bar's boxes are at y 380 to 399), "wheel up|down" a notch of the wheel.
steps=(
  "check"
  "key F5|F5"                # no file selected: the error box, and its beep
  "check"
  "key KP_Enter|Enter"       # the keypad's Enter closes it
  "key Tab|Tab"
  "key shift+Tab|S-Tab"
  "key Tab Tab|Tab Tab"      # on to the Files pane
  "key Down|Down"
  "check"
  "wheel down|Down"
  "wheel down|Down"
  "wheel up|Up"
  "check"
  "click 300 100|"           # outside the key bar: nothing
  "click 57 399|"            # between two boxes: nothing
  "check"
  "click 848 390|F7"         # the F7 box: About
  "check"
  "click 1100 390|F9"        # its one button, labelled on the F9 box
  "click 59 398|F1"          # the F1 box's left edge: Help
  "check"
  "key Escape|Esc"
  "key Menu|Menu"            # the PC's Menu key opens the menu bar
  "check"
  "key Escape|Esc"
  "check"
  "key alt|Menu"             # so does Alt pressed and released alone
  "check"
  "key Escape|Esc"
  "check"
  "key F11|Menu"             # and F11
  "check"
  "key Escape|Esc"
  "key F4|F4"                # Rename: the name field takes typed characters
  "type q£x|\"q£x\""
  "key BackSpace|BS"
  "check"
)

# The headless runner's screens at each check.
make_tree "$work/headless"
checks=0
for step in "${steps[@]}"; do
  if [ "$step" = check ]; then
    checks=$((checks + 1))
    echo "shot:$work/expected-$checks.pbm"
  else
    echo "${step#*|}"
  fi
done >"$work/keys"
echo "Esc F10" >>"$work/keys"
status=0
"$glyphary" --drive "C=$work/headless" --keys "$work/keys" >/dev/null 2>"$work/errors" || status=$?
[ "$status" -eq 0 ] || fail "the headless run ended with status $status"

act() {  # act WINDOW ACTION: one action of the session's table
  local words
  read -r -a words <<<"$2"
  case "${words[0]}" in
    click) xdotool mousemove --window "$1" "${words[1]}" "${words[2]}" click 1 ;;
    wheel) xdotool mousemove --window "$1" 640 200 click "$([ "${words[1]}" = up ] && echo 4 || echo 5)" ;;
    *) xdotool "${words[@]}" ;;
  esac
}
# The same keys in the window.
make_tree "$work/window"
mkdir "$work/cwd"
# SDL's disk driver records the sound in real time, as a sound card would play it.
(cd "$work/cwd" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
  exec "$glyphary" --drive "C=$work/window" --scale 2 --trace "$work/trace") >/dev/null 2>"$work/errors" &
pid=$!
pids+=("$pid")
window="$(open_window "$pid")"
checks=0
for step in "${steps[@]}"; do
  if [ "$step" = check ]; then
    checks=$((checks + 1))
    expect_window "$pid" "$window" "$work/expected-$checks.pbm" 2
  else
    act "$window" "${step%%|*}"
  fi
done

# Resized, the screen keeps a whole scale, centred.
xdotool windowmove "$window" 0 0 windowsize "$window" 1500 700
expect_window "$pid" "$window" "$work/expected-$checks.pbm"
echo "the window shows the headless screens at every check, also resized"

# Waiting for a key, the process sleeps.
hertz="$(getconf CLK_TCK)"
before="$(cpu_ticks "$pid")"
sleep 3
used=$(($(cpu_ticks "$pid") - before))
[ "$used" -le $((hertz * 3 / 50)) ] || fail "the idle window used $used of $((hertz * 3)) CPU ticks in 3 seconds"
echo "idle for 3 s: $used CPU ticks"

xdotool key F12
for _ in $(seq 50); do
  compgen -G "$work/cwd/glyphary-*.png" >/dev/null && break
  sleep 0.1
done
shot="$(compgen -G "$work/cwd/glyphary-*.png" | head -n1)" || fail "F12 wrote no screenshot"
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$shot is no PNG"
grep -q "screenshot written to ${shot##*/}" "$work/errors" || fail "F12 did not name ${shot##*/}"
echo "F12 wrote ${shot##*/}"

xdotool key Escape F10
wait_for_end "$pid"
[ "$status" -eq 0 ] || fail "F10 ended the run with status $status"
echo "F10 ended the run with status 0"

# The error box's beep sounded as a square wave of the traced tone and length
# (the window plays 16-bit mono at 44100 Hz).
[ -s "$work/sound.raw" ] || fail "no sound was played"
python3 - "$work/sound.raw" "$(grep '^tone ' "$work/trace")" <<'EOF' || fail "the beep does not sound as traced"
import struct
import sys

data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data)
_, hertz, milliseconds = sys.argv[2].split()
sounding = [i for i, value in enumerate(samples) if value]
tone = samples[sounding[0]:sounding[-1] + 1]
length = len(tone) / 44.1
rises = [i for i, (a, b) in enumerate(zip(tone, tone[1:])) if a < 0 < b]
measured = (len(rises) - 1) / ((rises[-1] - rises[0]) / 44100)
print(f"the beep: {measured:.0f} Hz for {length:.1f} ms, traced {hertz} Hz for {milliseconds} ms")
if len(set(tone)) != 2 or -min(tone) != max(tone):
    sys.exit("not a square wave")
if abs(length - int(milliseconds)) > 1 or abs(measured - int(hertz)) > int(hertz) * 0.02:
    sys.exit("not the traced tone")
EOF

# The visual bell: where no speaker sounds the beep (the dummy driver), and
# where one does but --visual-bell asks, the error box's beep shows the
# picture inverted and then the box as it is, by itself. The flash lasts
# 150 ms: the window is grabbed at once, several times, and looked at after.
python3 - "$work/expected-2.pbm" "$work/inverted-2.pbm" <<'EOF2'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
start = len(data) - 640 // 8 * 200
data[start:] = bytes(byte ^ 0xFF for byte in data[start:])
open(sys.argv[2], "wb").write(data)
EOF2
for bell in "dummy|" "disk|--visual-bell"; do
  # shellcheck disable=SC2086  # the option is one word or none
  (SDL_AUDIODRIVER=${bell%%|*} SDL_DISKAUDIOFILE=/dev/null exec "$glyphary" --drive "C=$work/window" --scale 1 \
    ${bell#*|}) >/dev/null 2>"$work/errors" &
  pid=$!
  pids+=("$pid")
  window="$(open_window "$pid")"
  expect_window "$pid" "$window" "$work/expected-1.pbm" 1
  flashed=no
  for _ in 1 2 3; do
    xdotool key F5
    for n in $(seq 8); do grab "$window" "$work/bell-$n.img"; done
    for n in $(seq 8); do
      if python3 "$helpers/compare_window.py" "$work/bell-$n.img" "$work/inverted-2.pbm" 1 >/dev/null; then
        flashed=yes
        break
      fi
    done
    expect_window "$pid" "$window" "$work/expected-2.pbm" 1
    xdotool key KP_Enter
    [ "$flashed" = yes ] && break
  done
  option="${bell#*|}"
  what="the ${bell%%|*} sound driver${option:+ and $option}"
  [ "$flashed" = yes ] || fail "$what: the beep showed no inverted picture"
  expect_window "$pid" "$window" "$work/expected-1.pbm" 1
  xdotool key F10
  wait_for_end "$pid"
  [ "$status" -eq 0 ] || fail "the visual bell's run ended with status $status"
  echo "$what: the beep flashed the picture inverted, and it came back"
done

# The close button is the power switch: the run ends cleanly, with status 0,
# and the screen is still written.
(exec "$glyphary" --drive "C=$work/window" --screen "$work/closed.pbm") >/dev/null 2>"$work/errors" &
pid=$!
pids+=("$pid")
window="$(open_window "$pid")"
expect_window "$pid" "$window" "$work/expected-1.pbm" 3
python3 "$helpers/close_window.py" "$window"
wait_for_end "$pid"
[ "$status" -eq 0 ] || fail "closing the window ended the run with status $status"
[ -s "$work/closed.pbm" ] || fail "no screen was written after the window closed"
echo "closing the window ended the run with status 0"

# A foreign machine's refusal opens no window: the run ends by itself.
status=0
timeout 20 "$glyphary" --machine pc >"$work/refusal" 2>"$work/errors" </dev/null || status=$?
[ "$status" -eq 0 ] || fail "the refusal on profile pc ended with status $status"
grep -q "runs ONLY on HP100 or 200LX" "$work/refusal" || fail "no refusal printed on profile pc"
echo "profile pc: the refusal, no window"
