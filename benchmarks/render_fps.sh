#!/usr/bin/env bash
# Frames per second of the window front end at 1280x720 under Xvfb with Mesa's software renderer
# (llvmpipe), swap interval 0, the game running in real time. The window itself times its frames
# after an undrawn warm-up (FLOATPARK_WARMUP_SECONDS, FLOATPARK_FPS_FRAMES), so start-up, scene
# loading and the warm-up do not count; game time and drawing time are both in the figure.
# Usage: benchmarks/render_fps.sh [FLOATPARK] [SCENE] [FRAMES]
#   FLOATPARK  default build/release/app/floatpark
#   SCENE      "level6" (default): the shipped sixth level with every slide, pump, the stand, the
#              cashier and two workers of each kind bought, run WARMUP (default 180) simulated
#              seconds so the park is full of customers before the frames are counted;
#              "crowd": the window demo with CROWD (default 400) extra figures and labels;
#              or an assets folder, played from a fresh start
#   FRAMES     default 600
# Prints the window's own "fps: ..." line, then `render_fps_720p: N fps (...)`.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/app/floatpark}
scene=${2:-level6}
frames=${3:-600}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (apt-get install xvfb xauth)" >&2; exit 2; }
[ -x "$bin" ] || { echo "$bin: not built (./play builds build/release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/data"
assets_args=()
warmup=0
what=$scene

case "$scene" in
level6)
  command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed" >&2; exit 2; }
  warmup=${WARMUP:-180}
  # The saved progress of a sixth level bought out (the progress file's own layout).
  sqlite3 "$work/data/progress.db" <<'SQL'
CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL) WITHOUT ROWID;
INSERT INTO prefs VALUES ('PlayerLevel','int',6),
  ('1SlideisSold','int',1),('2SlideisSold','int',1),('3SlideisSold','int',1),('4SlideisSold','int',1),('5SlideisSold','int',1),
  ('SinglePumpisSold','int',1),('MultiplePumpisSold','int',1),('WatermelonPumpisSold','int',1),('BananaPumpisSold','int',1),
  ('IceCreamStandSold','int',1),('CashierSold','int',1),('PumperisSold','string','1_2'),('CarrierisSold','string','1_2');
SQL
  what="level 6 bought out, after ${warmup} s"
  ;;
crowd)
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
  assets_args=(--assets "$work/crowd")
  what="the window demo with ${CROWD:-400} extra figures"
  ;;
*)
  assets_args=(--assets "$scene")
  ;;
esac

status=0
FLOATPARK_SWAP_INTERVAL=0 FLOATPARK_WARMUP_SECONDS="$warmup" FLOATPARK_FPS_FRAMES="$frames" \
  LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s '-screen 0 1280x720x24' \
  "$bin" "${assets_args[@]}" --data-dir "$work/data" --seed 1 >/dev/null 2>"$work/err" || status=$?
line=$(grep '^fps: ' "$work/err" | tail -1 || true)
if [ -z "$line" ]; then
  echo "render_fps_720p: n/a (the window run failed, exit $status: $(tail -1 "$work/err"))"
  exit 0
fi
echo "$line"
fps=$(sed -n 's/^fps: \([0-9.]*\) frames per second.*/\1/p' <<<"$line")
figures=$(sed -n 's/.*frame; \([0-9]* walking figures\).*/\1/p' <<<"$line")
printf "render_fps_720p: %.0f fps (%s, %s, llvmpipe, %s threads)\n" "$fps" "$what" "$figures" "${LP_NUM_THREADS:-$(nproc)}"
