#!/usr/bin/env bash
# Drives the real window under a private X server with the mouse: a press on the screen button
# dragged off it (which must do nothing), a click on the button, then a press in the park with a quick drag to the right, hold, release, wait, and Esc. The game (with FLOATPARK_REPORT_PLAYER set) writes the player's
# position when its first frames are drawn, when a joystick press ends and on exit to its stderr, which goes to OUT.
# Usage: window_drag_test.sh FLOATPARK ASSETS WORKDIR OUT
set -u
bin=$1 assets=$2 work=$3 out=$4

Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

FLOATPARK_REPORT_PLAYER=1 ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null \
  "$bin" --assets "$assets" --data-dir "$work/data" --seed 1 2>"$out" &
game=$!
window=$(timeout 60 xdotool search --sync --name '^floatpark$' | head -n1)
[ -n "$window" ] || { echo "no window appeared" >&2; kill "$game"; exit 1; }
# The first frame has been drawn once the game reports where the player starts.
for _ in $(seq 600); do grep -q '^player start' "$out" && break; sleep 0.1; done
grep -q '^player start' "$out" || { echo "the game drew no frame" >&2; kill "$game"; exit 1; }
sleep 0.5

# A press on the screen button (top right) and a drag away from it: no joystick, and the button
# does not act, since the press did not end on it.
xdotool mousemove --window "$window" 1203 72 mousedown 1
for x in 1180 1150 1120; do
  xdotool mousemove --window "$window" "$x" 72
  sleep 0.05
done
sleep 0.5
xdotool mouseup 1
sleep 0.3
# A click on it: it acts when the press ends inside it.
xdotool mousemove --window "$window" 1203 72 mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.3

# The press and a quick drag to the right in one go: the stick's centre stays where the button
# went down, however soon the pointer moves on.
xdotool mousemove --window "$window" 640 420 mousedown 1 mousemove --window "$window" 760 420
sleep 1.5
xdotool mouseup 1
sleep 1.5
xdotool key --window "$window" Escape

for _ in $(seq 300); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then
  echo "Esc did not close the window; stopping the game" >&2
  kill -TERM "$game"
fi
wait "$game"
