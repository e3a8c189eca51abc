#!/usr/bin/env bash
# The balance report for level designers: the built-in player through the six levels once per
# seed (headless, a fresh data dir each), and per level the simulated minutes it took: median,
# 10th and 90th percentile, and the slowest seed. Prints the table on stdout, then `balance_*`
# figures; writes the chart balance.png (levels across, simulated minutes up, each level's spread
# as a box of the middle half with its median and whiskers from the 10th to the 90th percentile,
# every seed a dot) and the raw times balance_times.txt beside the benchmark reports. Exits 1 when
# a seed did not finish a level.
#   BALANCE_BIN=FILE     the program (default build/release/app/floatpark)
#   BALANCE_SEEDS="..."  the seeds (default 1 to 100)
#   BALANCE_JOBS=N       runs at once (default: all processors)
#   BALANCE_OUT=DIR      where the chart and the times go (default build/release/bench-results)
set -uo pipefail
cd "$(dirname "$0")/.."
bin="${BALANCE_BIN:-build/release/app/floatpark}"
seeds="${BALANCE_SEEDS:-$(seq -s ' ' 1 100)}"
jobs="${BALANCE_JOBS:-$(nproc)}"
out="${BALANCE_OUT:-build/release/bench-results}"
levels=6
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() {
  local seed=$1 status=0
  timeout 1800 "$bin" --headless --autoplay --levels "$levels" --max-seconds 14400 --seed "$seed" \
    --data-dir "$work/data$seed" --assets assets >"$work/out$seed" 2>/dev/null || status=$?
  echo "$status" >"$work/status$seed"
  rm -rf "$work/data$seed"
}
export -f run_one
export bin levels work
printf '%s\n' $seeds | xargs -P "$jobs" -I{} bash -c 'run_one {}'

# One line per seed: seed, exit status, then the seconds of each level it completed.
times="$out/balance_times.txt"
: >"$times"
for seed in $seeds; do
  line="$seed $(cat "$work/status$seed" 2>/dev/null || echo '?')"
  line+=" $(sed -n 's/^level [0-9]* completed in \([0-9.]*\) s$/\1/p' "$work/out$seed" | tr '\n' ' ')"
  echo "$line" >>"$times"
done

# The chart needs Debian's matplotlib (python3-matplotlib), which ./bench installs; the table
# does not.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" - "$times" "$out/balance.png" "$levels" <<'PY'
import statistics, sys

times_file, chart, levels = sys.argv[1], sys.argv[2], int(sys.argv[3])
runs = []
for line in open(times_file):
    parts = line.split()
    runs.append((int(parts[0]), parts[1], [float(x) for x in parts[2:]]))


def percentile(values, p):
    # Linear between the closest ranks, as the usual spreadsheet percentile.
    v = sorted(values)
    if len(v) == 1:
        return v[0]
    k = (len(v) - 1) * p / 100
    lo = int(k)
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)


failed = [seed for seed, status, t in runs if status != "0" or len(t) < levels]
per_level = []
print(f"{len(runs)} seeds through {levels} levels; simulated minutes per level")
print()
print("| level | median | 10th % | 90th % | slowest (seed) | completed |")
print("|---|---|---|---|---|---|")
for level in range(levels):
    done = [(t[level] / 60, seed) for seed, _, t in runs if len(t) > level]
    minutes = [m for m, _ in done]
    per_level.append(minutes)
    if not minutes:
        print(f"| {level + 1} | | | | | 0 of {len(runs)} |")
        continue
    slow, slow_seed = max(done)
    print(f"| {level + 1} | {statistics.median(minutes):.1f} | {percentile(minutes, 10):.1f} | "
          f"{percentile(minutes, 90):.1f} | {slow:.1f} ({slow_seed}) | {len(minutes)} of {len(runs)} |")
print()
for level, minutes in enumerate(per_level):
    if minutes:
        print(f"balance_level{level + 1}_median_min: {statistics.median(minutes):.1f} min")
        print(f"balance_level{level + 1}_p90_min: {percentile(minutes, 90):.1f} min")
        print(f"balance_level{level + 1}_slowest_min: {max(minutes):.1f} min")
print(f"balance_seeds_completed: {len(runs) - len(failed)} of {len(runs)}"
      + (f" (not completed: seeds {' '.join(map(str, failed))})" if failed else ""))

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    print("balance_chart: n/a (no matplotlib; apt-get install python3-matplotlib)")
    sys.exit(1 if failed else 0)

fig, ax = plt.subplots(figsize=(9, 5.5), dpi=110)
xs = [i + 1 for i, m in enumerate(per_level) if m]
data = [m for m in per_level if m]
for x, minutes in zip(xs, data):
    # Every seed as a dot, spread a little sideways so that equal times stay visible.
    n = len(minutes)
    jitter = [(-0.18 + 0.36 * (i % 9) / 8) for i in range(n)]
    ax.scatter([x + j for j in jitter], minutes, s=9, color="#2e7dd7", alpha=0.45, zorder=2)
ax.boxplot(data, positions=xs, whis=(10, 90), widths=0.5, showfliers=False, zorder=3,
           medianprops={"color": "#d62728", "linewidth": 2}, boxprops={"linewidth": 1.4})
for x, minutes in zip(xs, data):
    ax.annotate(f"{statistics.median(minutes):.1f}", (x + 0.3, statistics.median(minutes)), fontsize=9,
                color="#d62728", va="center")
ax.set_xticks(range(1, levels + 1))
ax.set_xticklabels([f"level {i}" for i in range(1, levels + 1)])
ax.set_ylabel("simulated minutes to finish the level")
ax.set_ylim(bottom=0)
ax.grid(axis="y", alpha=0.3)
ax.set_title(f"Built-in player, {len(runs)} seeds: median (red), quartiles (box), 10th to 90th percentile (whiskers), seeds (dots)",
             fontsize=10)
fig.tight_layout()
fig.savefig(chart)
print(f"balance_chart: {chart}")
sys.exit(1 if failed else 0)
PY
