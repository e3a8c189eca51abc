#!/usr/bin/env bash
# Runs a command under a private X server of 1280x720 and gives back its exit status. The server
# picks a free display itself (-displayfd), so that tests running side by side never race for one
# the way `xvfb-run -a` does.
# Usage: with_xvfb.sh COMMAND [ARGS...]
set -u
work=$(mktemp -d)
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(tail -1 "$work/xvfb.log")" >&2; exit 125; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
"$@"
