#!/usr/bin/env bash
# Frames per second of the window front end at 1280x720 under Xvfb (Mesa's software renderer),
# swap interval 0: renders FRAMES frames of a scene and times them against a one-frame run, so
# start-up and scene loading do not count.
# Usage: benchmarks/render_fps.sh [FLOATPARK] [ASSETS] [FRAMES]
#   FLOATPARK  default build/release/app/floatpark
#   ASSETS     default the window demo (tests/app/fixtures/window_demo); "crowd" makes the demo
#              with CROWD (default 400) extra figures and labels, to see what a full park costs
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

if [ "$assets" = crowd ]; then
  demo=tests/app/fixtures/window_demo
  mkdir -p "$work/crowd"
  cp "$demo/scenes.json" "$work/crowd/"
  {
    # The demo's objects, then a grid of figures: body, head, a ring each and a count label.
    sed '$d' "$demo/demo.json" | sed '$d' | sed '$ s/$/,/'
    n=${CROWD:-400}
    for ((i = 0; i < n; i++)); do
      x=$(( (i % 20) * 2 - 20 )); z=$(( (i / 20) * 2 - 20 ))
      sep=','; [ "$i" -eq $((n - 1)) ] && sep=''
      printf '    {"name": "Figure%d", "position": [%d, 0, %d], "components": [{"type": "Animator"}], "children": [
' "$i" "$x" "$z"
      printf '      {"name": "Body", "position": [0, 0.7, 0], "components": [{"type": "Visual", "fields": {"shape": "capsule", "size": [0.7, 1.4, 0.7], "color": "#%02x%02xd0"}}]},
' $(( (i * 37) % 256 )) $(( (i * 91) % 256 ))
      printf '      {"name": "Head", "position": [0, 1.6, 0], "components": [{"type": "Visual", "fields": {"shape": "sphere", "size": [0.55, 0.55, 0.55], "color": "#ffd9b3"}}]},
'
      printf '      {"name": "Ring", "position": [0, 0.8, 0], "components": [{"type": "Visual", "fields": {"shape": "torus", "size": [1, 0.3, 1], "color": "#ff4fa3"}}]},
'
      printf '      {"name": "Count", "position": [0, 2.4, 0], "components": [{"type": "Label", "fields": {"text": "%d", "fontSize": 4}}]}]}%s
' "$((i % 7))" "$sep"
    done
    echo '  ]'
    echo '}'
  } > "$work/crowd/demo.json"
  assets="$work/crowd"
fi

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
