#!/usr/bin/env bash
# The long soak: hours of the built-in player on the shipped levels, headless, release build.
# Levels beyond the last scene repeat the last one, so a long enough run replays level 6 over
# and over. The resident memory of the game is read at every progress line (one per simulated
# minute); the end shows the peak, the peak after the first completed level, and one line per
# simulated half hour.
#   SOAK_HOURS=H        simulated hours (default 4)
#   SOAK_FROM_LEVEL=N   start at level N instead of a fresh park (e.g. 6: level 6 replayed throughout)
#   SOAK_BIN=PATH       the program (default build/release/app/floatpark, built when missing)
#   FP_JOBS=N           parallel build jobs
# Ends with `name: value unit` lines like ./bench.
set -euo pipefail
cd "$(dirname "$0")/.."

hours="${SOAK_HOURS:-4}"
bin="${SOAK_BIN:-build/release/app/floatpark}"
if [ ! -x "$bin" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFLOATPARK_TESTS=OFF >&2
  cmake --build build/release -j"${FP_JOBS:-$(nproc)}" --target floatpark >&2
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

if [ -n "${SOAK_FROM_LEVEL:-}" ]; then
  "$bin" --headless --max-seconds 0.1 --data-dir "$data" >/dev/null 2>&1
  python3 - "$data/progress.db" "$SOAK_FROM_LEVEL" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('PlayerLevel', 'int', ?)", (int(sys.argv[2]),))
db.commit()
PY
fi

seconds=$(python3 -c "print(int(float('$hours') * 3600))")
python3 - "$bin" "$data" "$seconds" <<'PY'
import re, subprocess, sys, time
binary, data, seconds = sys.argv[1], sys.argv[2], sys.argv[3]
start = time.time()
game = subprocess.Popen([binary, "--headless", "--autoplay", "--max-seconds", seconds, "--data-dir", data],
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None

samples = []  # (simulated s, levels completed, MiB)
completions = []
import threading
def read_out():
    for line in game.stdout:
        completions.append(line.strip())
        print(line.strip(), file=sys.stderr)
threading.Thread(target=read_out, daemon=True).start()
progress = re.compile(r"at ([0-9.]+) s simulated, ([0-9]+) levels? completed")
for line in game.stderr:
    m = progress.search(line)
    if not m:
        continue
    mb = rss_mb(game.pid)
    if mb is not None:
        samples.append((float(m.group(1)), int(m.group(2)), mb))
code = game.wait()
wall = time.time() - start
if not samples:
    print(f"soak_peak_rss_mb: n/a (no progress lines; exit {code})")
    sys.exit(1)
for sim, levels, mb in samples:
    if int(sim) % 1800 == 0:
        print(f"# {sim / 3600:.1f} h simulated, {levels} levels completed, {mb:.1f} MiB", file=sys.stderr)
peak = max(mb for _, _, mb in samples)
after = [mb for _, levels, mb in samples if levels >= 1]
last_hour = [mb for sim, _, mb in samples if sim > samples[-1][0] - 3600]
print(f"soak_simulated_hours: {samples[-1][0] / 3600:.2f} h ({wall:.0f} s real time, exit {code})")
print(f"soak_levels_completed: {samples[-1][1]}")
print(f"soak_peak_rss_mb: {peak:.1f} MiB")
if after:
    print(f"soak_peak_rss_after_first_level_mb: {max(after):.1f} MiB (first sample after it {after[0]:.1f} MiB)")
else:
    print("soak_peak_rss_after_first_level_mb: n/a (no level completed)")
print(f"soak_rss_last_hour_mb: {min(last_hour):.1f} to {max(last_hour):.1f} MiB")
PY
