#!/usr/bin/env bash
# The window on a 1366 x 768 screen, under Xvfb: without --scale it opens
# whole on the screen at scale 2, the largest that fits; --scale forces its
# scale, and --scale fit takes the largest in eighths of a pixel; --fullscreen
# and Alt+Enter cover the screen, the picture at the largest scale in
# eighths, and Alt+Enter again gives the window back, while neither Alt nor
# Enter reaches the palmtop; the picture stays the headless screen
# throughout. F12 writes into --capture-dir, and one it cannot write is said
# in the title for a while. Closing the window while the icon editor holds
# unsaved changes asks first: Esc goes back, Enter discards them and powers
# off. On a 1024 x 600 screen, where scale 1 would leave much of it empty,
# the window opens at a scale in eighths.
# Arguments: the glyphary binary, the source directory.
set -euo pipefail
glyphary="$1"
helpers="$2/tests/window"
# shellcheck source=../window/session.sh
source "$helpers/session.sh"
need_window_tools xwininfo xprop openbox
start_display 1366x768
start_window_manager

icon "$work/tree/ALPHA.ICN" AA
icon "$work/tree/BETA.ICN" 0F
printf 'shot:%s\nTab Tab shot:%s\nEnter " " shot:%s\n' \
  "$work/first.pbm" "$work/files.pbm" "$work/editing.pbm" >"$work/keys"
status=0
"$glyphary" --drive "C=$work/tree" --keys "$work/keys" >/dev/null 2>"$work/errors" || status=$?
[ "$status" -eq 3 ] || fail "the headless run ended with status $status"

# geometry WINDOW: "X Y WIDTH HEIGHT", the window's place on the root window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                           /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
expect_geometry() {  # expect_geometry WINDOW "X Y WIDTH HEIGHT" WHAT; X, Y "-" for anywhere on screen
  local deadline=$((SECONDS + readiness)) x y w h ex ey ew eh
  read -r ex ey ew eh <<<"$2"
  while :; do
    read -r x y w h <<<"$(geometry "$1")"
    if [ "$w" = "$ew" ] && [ "$h" = "$eh" ] && { [ "$ex" = - ] || [ "$x $y" = "$ex $ey" ]; } &&
        [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1366 ] && [ $((y + h)) -le 768 ]; then
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "$3: the window is $w x $h at ($x, $y), not $ew x $eh${ex/-/} within the screen"
    sleep 0.1
  done
}
expect_title() {  # expect_title WINDOW TITLE WHAT: within 10 seconds
  local deadline=$((SECONDS + readiness)) title
  while title="$(xdotool getwindowname "$1")" && [ "$title" != "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$3: the title is \"$title\", not \"$2\""
    sleep 0.1
  done
}
start() {  # start ARGUMENT...: glyphary on the tree, its pid in `pid` and its window in `window`
  (cd "$work" && exec "$glyphary" --drive "C=$work/tree" "$@") >/dev/null 2>"$work/errors" &
  pid=$!
  pids+=("$pid")
  window="$(open_window "$pid")"
}
finish() {  # finish WHAT: F10 ends the run with status 0
  xdotool key F10
  wait_for_end "$pid"
  [ "$status" -eq 0 ] || fail "$1: F10 ended the run with status $status"
}

mkdir "$work/shots"
start --capture-dir "$work/shots"
expect_geometry "$window" "- - 1280 400" "fitted"
expect_window "$pid" "$window" "$work/first.pbm" 2
# The window draws on memory it shares with the server where the server
# offers it (GLYPHARY_XVFB_OPTIONS may take that away), else on SDL's surface.
if [[ "${GLYPHARY_XVFB_OPTIONS:-}" == *MIT-SHM* ]]; then
  ! grep -q SYSV "/proc/$pid/maps" || fail "the window shares memory with a server that offers none"
else
  grep -q SYSV "/proc/$pid/maps" || fail "the window does not share its picture's memory with the server"
fi
echo "fitted: the window opens whole on the screen at scale 2"
for round in 1 2; do
  xdotool key alt+Return
  expect_geometry "$window" "0 0 1366 768" "Alt+Enter ($round)"
  expect_window "$pid" "$window" "$work/first.pbm" fit
  xdotool key alt+KP_Enter
  expect_geometry "$window" "- - 1280 400" "Alt+Enter back ($round)"
  expect_window "$pid" "$window" "$work/first.pbm" 2
done
echo "Alt+Enter: the full screen and back, twice; the palmtop saw no key"
xdotool key F12
for _ in $(seq 50); do
  compgen -G "$work/shots/glyphary-*.png" >/dev/null && break
  sleep 0.1
done
shot="$(compgen -G "$work/shots/glyphary-*.png" | head -n1)" || fail "F12 wrote nothing into the capture directory"
grep -q "screenshot written to $shot" "$work/errors" || fail "F12 did not name $shot"
compgen -G "$work/glyphary-*.png" >/dev/null && fail "F12 wrote into the current directory"
echo "F12 with --capture-dir: ${shot#"$work"/}"
# A screenshot that cannot be written: the title says so for a few seconds, standard error with the reason.
rm -r "$work/shots"
xdotool key F12
expect_title "$window" "Glyphary: no screenshot (No such file or directory)" "F12 into a removed directory"
grep -q "cannot write $work/shots/glyphary-.*\.png: No such file or directory" "$work/errors" ||
  fail "F12 into a removed directory did not give the reason on standard error"
expect_title "$window" "Glyphary" "the title after the notice"
echo "F12 into a removed directory: said in the title, and then the title is back"
finish "fitted"

start --fullscreen
expect_geometry "$window" "0 0 1366 768" "--fullscreen"
expect_window "$pid" "$window" "$work/first.pbm" fit
xdotool key alt+Return
expect_geometry "$window" "- - 1280 400" "--fullscreen, then Alt+Enter"
finish "--fullscreen"
echo "--fullscreen covers the screen; Alt+Enter gives the fitted window"

# --scale fit: the largest scale in eighths that fits (17/8 here), kept when the window is resized.
start --scale fit
expect_geometry "$window" "- - 1360 425" "--scale fit"
expect_window "$pid" "$window" "$work/first.pbm" fit
xdotool windowsize "$window" 1000 700
expect_geometry "$window" "- - 1000 700" "--scale fit, resized"
expect_window "$pid" "$window" "$work/first.pbm" fit
finish "--scale fit"
echo "--scale fit: 1360 x 425, each palmtop pixel 2 or 3 host pixels; resized, it fits again"

start --scale 1
expect_geometry "$window" "- - 640 200" "--scale 1"
expect_window "$pid" "$window" "$work/first.pbm" 1
xdotool key Tab Tab Return space
expect_window "$pid" "$window" "$work/editing.pbm" 1
close_asked() {  # close_asked: the close button, and the question that follows
  python3 "$helpers/close_window.py" "$window"
  box=""
  for _ in $(seq $((readiness * 10))); do
    # SDL's message box has no class, and xdotool does not find it by name.
    box="$(xwininfo -root -tree | awk '$2 == "\"Glyphary\":" { print $1 }' |
             while read -r id; do [ "$((id))" = "$window" ] || echo "$((id))"; done | head -n1)"
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "closing with unsaved changes asked nothing"
  xdotool windowfocus --sync "$box"
}
close_asked
xdotool key Escape
sleep 0.5
alive "$pid" || fail "Esc at the question powered off"
expect_window "$pid" "$window" "$work/editing.pbm" 1
close_asked
xdotool key Return
wait_for_end "$pid"
[ "$status" -eq 0 ] || fail "discarding the changes ended the run with status $status"
cmp -s "$work/tree/ALPHA.ICN" <(python3 -c "import sys; sys.stdout.buffer.write(bytes([1,0,1,0,44,0,32,0]) + bytes([0xAA]) * 192)") ||
  fail "the discarded change reached the file"
echo "--scale 1 forces the scale; closing on unsaved changes asks: Esc goes back, Enter powers off"

# On a 1024 x 600 screen the largest whole scale, 1, would leave over a
# quarter of the width empty: the window opens at the largest scale in
# eighths that fits instead, 12/8.
start_display 1024x600
start_window_manager
start
expect_geometry "$window" "- - 960 300" "fitted on 1024 x 600"
expect_window "$pid" "$window" "$work/first.pbm" fit
finish "fitted on 1024 x 600"
echo "fitted on 1024 x 600: 960 x 300, at 12/8"
