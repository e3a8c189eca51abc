#!/usr/bin/env bash
# The built-in player through all six levels, one headless run per seed from a fresh data dir:
# each run must exit 0 having printed `level N completed in S s` for levels 1 to 6, and its
# analytics file must hold the tutorial milestones of levels 1 to 5 in order
# (benchmarks/check_milestones.py). Prints one line per seed, then `name: value unit` figures;
# exits 1 when a run or a check failed.
#   AUTOPLAY_BIN=FILE   the program (default build/release/app/floatpark)
#   SEEDS="1 2 3 4 5"   the seeds
#   AUTOPLAY_JOBS=N     runs at once (default 5)
set -uo pipefail
cd "$(dirname "$0")/.."
bin="${AUTOPLAY_BIN:-build/release/app/floatpark}"
seeds="${SEEDS:-1 2 3 4 5}"
jobs="${AUTOPLAY_JOBS:-5}"
levels=6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() {
  local seed=$1 status=0
  timeout 3600 "$bin" --headless --autoplay --levels "$levels" --max-seconds 10800 --seed "$seed" \
    --data-dir "$work/data$seed" --assets assets >"$work/out$seed" 2>"$work/err$seed" || status=$?
  echo "$status" >"$work/status$seed"
}
export -f run_one
export bin levels work
printf '%s\n' $seeds | xargs -P "$jobs" -I{} bash -c 'run_one {}'

failed=0
completed=0
runs=0
for seed in $seeds; do
  runs=$((runs + 1))
  status=$(cat "$work/status$seed" 2>/dev/null || echo "?")
  times=$(sed -n 's/^level \([0-9]*\) completed in \([0-9.]*\) s$/\1:\2/p' "$work/out$seed" | tr '\n' ' ')
  n=$(grep -c '^level .* completed in' "$work/out$seed" || true)
  completed=$((completed + n))
  milestones=$(python3 benchmarks/check_milestones.py "$work/data$seed/analytics.jsonl" "$levels" 2>&1 | sed 's|^.*/analytics.jsonl: ||' | tr '\n' ';')
  ok=yes
  if [ "$status" != 0 ] || [ "$n" -lt "$levels" ]; then ok=no; fi
  case "$milestones" in *"tutorial milestones in order;") ;; *) ok=no ;; esac
  [ "$ok" = no ] && failed=$((failed + 1))
  echo "seed $seed: exit $status, levels ${times:-none}| $milestones" >&2
  if [ "$status" != 0 ]; then tail -2 "$work/err$seed" | sed "s/^/seed $seed: /" >&2; fi
  # Per level, the slowest seed.
  for pair in $times; do
    level=${pair%%:*}
    secs=${pair#*:}
    prev=$(cat "$work/max$level" 2>/dev/null || echo 0)
    python3 -c "import sys; sys.exit(0 if float('$secs') > float('$prev') else 1)" && echo "$secs" >"$work/max$level"
  done
done
echo "autoplay_levels_completed: $completed of $((runs * levels)) ($runs seeds, $failed failed)"
for level in $(seq 1 "$levels"); do
  if [ -f "$work/max$level" ]; then
    echo "autoplay_level${level}_slowest_s: $(cat "$work/max$level") s"
  else
    echo "autoplay_level${level}_slowest_s: n/a (no seed completed it)"
  fi
done
[ "$failed" = 0 ]
