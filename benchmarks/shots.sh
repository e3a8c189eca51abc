#!/usr/bin/env bash
# The shot list of what a player must see, as PNGs from fixed seeds, each upright (720x1280) and
# wide (1280x720), under Xvfb with Mesa's software renderer. Each shot starts from a fresh data
# dir (a saved level where the shot needs one); the later moments run the built-in player
# undrawn for a while first (FLOATPARK_WARMUP_SECONDS), then draw a few frames.
# Usage: benchmarks/shots.sh [OUTDIR] [FLOATPARK]
#   OUTDIR     default build/shots
#   FLOATPARK  default build/release/app/floatpark
# Writes OUTDIR/shotN-<what>-WxH.png and lists them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/shots}
bin=${2:-build/release/app/floatpark}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (apt-get install xvfb xauth)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed" >&2; exit 2; }
[ -x "$bin" ] || { echo "$bin: not built (./play builds build/release)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# saved LEVEL [BOUGHT_OUT]: a data dir whose progress starts at that level.
saved() {
  local dir=$work/data-$RANDOM$RANDOM
  mkdir -m 700 "$dir"
  {
    echo "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL) WITHOUT ROWID;"
    echo "INSERT INTO prefs VALUES ('PlayerLevel','int',$1);"
    if [ "${2:-}" = bought ]; then
      echo "INSERT INTO prefs VALUES ('1SlideisSold','int',1),('2SlideisSold','int',1),('3SlideisSold','int',1),('4SlideisSold','int',1),('5SlideisSold','int',1),"
      echo "  ('SinglePumpisSold','int',1),('MultiplePumpisSold','int',1),('WatermelonPumpisSold','int',1),('BananaPumpisSold','int',1),"
      echo "  ('IceCreamStandSold','int',1),('CashierSold','int',1),('PumperisSold','string','1_2'),('CarrierisSold','string','1_2');"
    fi
    # MONEY=N: coins in hand.
    [ -n "${MONEY:-}" ] && echo "INSERT INTO prefs VALUES ('playerMoney','int',$MONEY);"
  } | sqlite3 "$dir/progress.db"
  echo "$dir"
}
fresh() {
  local dir=$work/data-$RANDOM$RANDOM
  mkdir -m 700 "$dir"
  echo "$dir"
}

# shot NAME LEVEL WARMUP FRAMES [bought] [extra args...]
# WARMUP is seconds, or UPRIGHT/WIDE when the two shapes need their own moment: the camera
# frames the park differently for each shape, so what is in view at one moment differs.
shot() {
  local name=$1 level=$2 warmups=$3 frames=$4
  shift 4
  local bought=""
  if [ "${1:-}" = bought ]; then bought=bought; shift; fi
  for size in ${SIZES:-720x1280 1280x720}; do
    local warm=${warmups%/*}
    [ "$size" = 1280x720 ] && warm=${warmups#*/}
    # A phone's notch and home bar, kept clear on its screen shape.
    local safe=""
    [ "$size" = 1170x2532 ] && safe=0,141,0,102
    local data
    if [ "$level" = 1 ] && [ -z "$bought" ]; then data=$(fresh); else data=$(saved "$level" $bought); fi
    local file="$out/$name-$size.png"
    FLOATPARK_SAFE_AREA=$safe FLOATPARK_WARMUP_SECONDS="$warm" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe ALSOFT_DRIVERS=null \
      xvfb-run -a -s '-screen 0 2600x2600x24' \
      "$bin" --data-dir "$data" --seed 1 --size "$size" --screenshot "$file" --frames "$frames" "$@" \
      >/dev/null 2>"$work/err" || { echo "$file: failed: $(tail -1 "$work/err")" >&2; continue; }
    echo "$file"
  done
}

# The moments are those of seed 1 with the built-in player: the pump's zone being paid at about
# 6 s; the first group paying at the register at 30 s (the till's coins pop); both workers of
# level 3 hired by 160 s; at 300 s in the bought-out level 6 the player carries a unicorn float
# between the VIP pump and the ice-cream stand; in level 2 the arrow moving on to the next thing
# to buy at 28.5 s, when the player is far from it.
shot shot1-level1-start 1 0 50
shot shot2-level1-45s 1 ${SHOT2_AT:-45.6/45} 20 --autoplay
shot shot2b-level1-register-coins 1 ${SHOT2B_AT:-30} 20 --autoplay
shot shot3-level1-paying 1 ${SHOT3_AT:-5.9} 20 --autoplay
shot shot4-level1-ending-ride 1 ${SHOT4_AT:-209} 20 --autoplay
shot shot4b-level1-won 1 ${SHOT4B_AT:-213.5} 20 --autoplay
# The win panel a moment later, its countdown on and the camera back over the park.
shot shot4c-level1-won-park 1 ${SHOT4C_AT:-215} 20 --autoplay
shot shot5-level3-workers 3 ${SHOT5_AT:-215/205} 20 --autoplay
shot shot6-level6-bought-out 6 ${SHOT6_AT:-180} 20 bought --autoplay
shot shot6b-level6-unicorn-and-ice-cream 6 ${SHOT6B_AT:-300} 20 bought --autoplay
shot shot7-arrow-off-screen 2 ${SHOT7_AT:-28.7} 20 --autoplay
# The player idle with coins in hand and the tutorial quiet: after a few seconds the arrow points
# at a zone they can pay for.
MONEY=400 shot shot10-idle-arrow 6 0 330 bought
# Each level its own place: levels 2, 4 and 5 a minute in and four minutes in.
for lv in 2 4 5; do
  shot shot8-level$lv-60s $lv 60 20 --autoplay
  shot shot8-level$lv-240s $lv 240 20 --autoplay
done
# The other screen shapes, for the start of level 1 and the sixth level bought out
# (SHAPES=0 skips them).
if [ "${SHAPES:-1}" != 0 ]; then
  # 390x844 and 844x390: a phone's browser either way, in CSS pixels.
  shapes="640x360 1920x1080 2560x1080 1170x2532 1536x2048 390x844 844x390"
  SIZES=$shapes shot shot9-level1-start 1 0 50
  SIZES=$shapes shot shot9-level6-bought-out 6 180 20 bought --autoplay
fi
