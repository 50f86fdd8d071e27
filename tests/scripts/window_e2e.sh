#!/usr/bin/env bash
# The desktop window end to end, under Xvfb: keys typed with xdotool reach
# the palmtop as the headless runner's key script delivers them, and the
# window's own pixels, scaled down, show the headless runner's screen at
# every check; resizing keeps a whole scale; the idle program sleeps; a beep
# sounds as traced; F12 writes a screenshot; F10 ends the run with status 0,
# and so does the window's close button; a refusal opens no window.
# Arguments: the glyphary binary, the source directory.
set -euo pipefail
glyphary="$1"
helpers="$2/tests/window"
# A developer's own settings file stays out of the test.
export XDG_CONFIG_HOME=/nonexistent/glyphary-tests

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

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # user and system CPU time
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
    # shellcheck disable=SC2086  # the action is xdotool's words
    xdotool ${step%%|*}
  fi
done

# Resized, the screen keeps a whole scale, centred.
xdotool windowmove "$window" 0 0 windowsize "$window" 1500 700
expect_window "$pid" "$window" "$work/expected-$checks.pbm"
echo "the window shows the headless screens at every check, also resized"

# Waiting for a key, the process sleeps.
hertz="$(getconf CLK_TCK)"
before="$(ticks "$pid")"
sleep 3
used=$(($(ticks "$pid") - before))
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
