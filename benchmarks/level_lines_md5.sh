#!/usr/bin/env bash
# The md5 of the `level N completed in S s` lines of seeds 1 to 10 (six levels each, headless,
# built-in player, fresh data dirs): a change that must not alter the game leaves it as it was.
# Prints each seed's lines, then `level_lines_md5: <sum>`.
#   BIN=FILE    the program (default build/release/app/floatpark)
#   SEEDS="..." the seeds (default 1 to 10);  JOBS=N runs at once (default 5)
set -uo pipefail
cd "$(dirname "$0")/.."
bin="${BIN:-build/release/app/floatpark}"
seeds="${SEEDS:-1 2 3 4 5 6 7 8 9 10}"
jobs="${JOBS:-5}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_one() {
  "$bin" --headless --autoplay --levels 6 --max-seconds 10800 --seed "$1" \
    --data-dir "$work/d$1" --assets assets >"$work/out$1" 2>/dev/null || echo "seed $1: exit $?" >&2
}
export -f run_one
export bin work
printf '%s\n' $seeds | xargs -P "$jobs" -I{} bash -c 'run_one {}'
for s in $seeds; do sed "s/^/seed $s: /" "$work/out$s"; done | tee "$work/all"
echo "level_lines_md5: $(md5sum <"$work/all" | cut -c1-32)"
