#!/usr/bin/env bash
# The time away: how long the catch-up of two hours takes, how the catch-up cut short compares with
# every frame played, and what each level bought out earns per hour away (headless, release build).
# Usage: benchmarks/away.sh [FLOATPARK]   (SEEDS="1 2 3" the seeds of the chart and the comparison)
# Ends with `away_catchup_ms: ...`, `away_quick_vs_full: ...` and the chart as a table on stderr.
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/app/floatpark}
seeds=${SEEDS:-1 2 3}
command -v sqlite3 >/dev/null || { echo "away_catchup_ms: n/a (sqlite3 is not installed)"; exit 0; }
[ -x "$bin" ] || { echo "away_catchup_ms: n/a ($bin not built)"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A data dir with level $1 bought out: every slide, pump, the stand, the cashier, two workers of
# each kind, its tutorial at the final door (the progress file's own layout).
park() {
  local d="$work/park$RANDOM$RANDOM" step=""
  mkdir -m 700 "$d"
  case $1 in 1) step="('Tutorial','int',16),";; 2) step="('Level2','int',13),";; 3) step="('Level3','int',8),";;
             4) step="('Level4','int',6),";; 5) step="('Level5','int',3),";; esac
  sqlite3 "$d/progress.db" <<SQL
CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL) WITHOUT ROWID;
INSERT INTO prefs VALUES $step ('PlayerLevel','int',$1),('willMoneySpawn','int',1),
  ('1SlideisSold','int',1),('2SlideisSold','int',1),('3SlideisSold','int',1),('4SlideisSold','int',1),('5SlideisSold','int',1),
  ('SinglePumpisSold','int',1),('MultiplePumpisSold','int',1),('WatermelonPumpisSold','int',1),('BananaPumpisSold','int',1),
  ('IceCreamStandSold','int',1),('CashierSold','int',1),('PumperisSold','string','1_2'),('CarrierisSold','string','1_2');
SQL
  echo "$d"
}
# "coins wall_seconds" of one catch-up: level, seed, seconds away, more options.
away() {
  local d line
  d=$(park "$1")
  line=$("$bin" --headless --away "$3" "${@:4}" --max-seconds 0.02 --seed "$2" --data-dir "$d" 2>&1 | grep ' away ')
  echo "$(echo "$line" | sed -n 's/.* s: \([0-9]*\) coins.*/\1/p') $(echo "$line" | sed -n 's/.* \([0-9.]*\) s real time.*/\1/p')"
  rm -rf "$d"
}

# Two hours away, level 6 bought out (seed 1), best of three.
best=""
for i in 1 2 3; do
  read -r coins wall <<<"$(away 6 1 7200)"
  ms=$(python3 -c "print(round($wall * 1000))")
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "away_catchup_ms: $best ms (two hours away, level 6 bought out, seed 1; best of 3)"

# The catch-up as the game plays it against every frame of two hours played, per level bought out.
ratios=""
chart="| level | coins per hour away (1 h, seeds $seeds) | coins per hour away (2 h) |\n|---|---|---|"
for level in 1 2 3 4 5 6; do
  q=0 f=0 one="" two=""
  for s in $seeds; do
    read -r cq _ <<<"$(away "$level" "$s" 7200)"
    read -r cf _ <<<"$(away "$level" "$s" 7200 --away-full)"
    read -r c1 _ <<<"$(away "$level" "$s" 3600)"
    q=$((q + cq)) f=$((f + cf))
    one="$one${one:+ / }$c1" two="$two${two:+ / }$((cq / 2))"
  done
  if [ "$f" -gt 0 ]; then r=$(python3 -c "print(f'{$q / $f:.3f}')"); else r="1 (0 of 0)"; fi
  ratios="$ratios level $level $r,"
  chart="$chart\n| $level | $one | $two |"
done
echo "away_quick_vs_full:${ratios%,} (coins of two hours away, seeds $seeds together)"
printf '%b\n' "$chart" >&2
