#!/usr/bin/env bash
# Frames per second of the window front end at 1280x720 under Xvfb (Mesa's software renderer),
# swap interval 0: renders FRAMES frames of a scene and times them against a one-frame run, so
# start-up and scene loading do not count.
# Usage: bench/render_fps.sh [FLOATPARK] [ASSETS] [FRAMES]
#   FLOATPARK  default build/release/app/floatpark
#   ASSETS     default the window demo (tests/app/fixtures/window_demo); a level's assets later
#   FRAMES     default 600
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/app/floatpark}
assets=${2:-tests/app/fixtures/window_demo}
frames=${3:-600}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (apt-get install xvfb xauth)" >&2; exit 2; }
[ -x "$bin" ] || { echo "$bin: not built (./play builds build/release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  local n=$1 start end
  start=$(date +%s.%N)
  ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' \
    "$bin" --assets "$assets" --data-dir "$work/data" --seed 1 --screenshot "$work/shot.png" --frames "$n" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

base=$(run 1)
full=$(run "$frames")
awk -v n="$frames" -v full="$full" -v base="$base" 'BEGIN {
  printf "render_fps: %d frames at 1280x720 in %.2f s (start-up %.2f s excluded): %.1f frames per second\n",
         n, full - base, base, (n - 1) / (full - base) }'
