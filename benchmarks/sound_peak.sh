#!/usr/bin/env bash
# The loudest moment of the game's sound mix: the window under Xvfb plays level 1 from a fresh
# start with the built-in player for SECONDS (default 120) wall seconds, OpenAL Soft writing its
# mix to a WAV file instead of a sound card (its `wave` output), then the file is measured.
# Usage: benchmarks/sound_peak.sh [FLOATPARK] [SECONDS]
# Prints `sound_peak_dbfs: X dBFS (N clipped samples in S s)`; the goal is at most -1 dBFS with no
# clipped samples. With numpy (Debian's python3-numpy) also `sound_true_peak_dbtp: X dBTP` (goal
# at most -1), `sound_loudness_lufs: X LUFS` (integrated, BS.1770 gated; goal -20 to -12) and
# `sound_stereo_width: W (L/R correlation C)` (0 is mono); benchmarks/wav_peak.py says how.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/app/floatpark}
seconds=${2:-120}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (apt-get install xvfb xauth)" >&2; exit 2; }
[ -x "$bin" ] || { echo "$bin: not built (./play builds build/release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/data"
cat >"$work/alsoft.conf" <<CONF
[general]
drivers = wave
[wave]
file = $work/mix.wav
CONF
# The game quits on SIGTERM like on Esc, so the device is closed and the file finished.
ALSOFT_CONF="$work/alsoft.conf" xvfb-run -a -s "-screen 0 1280x720x24" \
  timeout -s TERM "$seconds" "$bin" --autoplay --seed 1 --data-dir "$work/data" >/dev/null 2>"$work/stderr" || true
[ -s "$work/mix.wav" ] || { echo "sound_peak_dbfs: n/a (no mix written: $(tail -1 "$work/stderr"))"; exit 0; }
# The Python that has numpy (a pyenv's may not; Debian's does once python3-numpy is installed).
py=python3
for p in python3 /usr/bin/python3; do "$p" -c 'import numpy' 2>/dev/null && { py=$p; break; }; done
"$py" benchmarks/wav_peak.py "$work/mix.wav" | awk '
  /^peak_dbfs:/ {p=$2} /^clipped_samples:/ {c=$2} /^seconds:/ {s=$2}
  /^true_peak_dbtp:/ {t=$2} /^loudness_lufs:/ {l=$2} /^stereo_width:/ {w=$2} /^lr_correlation:/ {r=$2}
  END {
    printf "sound_peak_dbfs: %s dBFS (%s clipped samples in %s s)\n", p, c, s
    if (l != "") {
      printf "sound_true_peak_dbtp: %s dBTP\n", t
      printf "sound_loudness_lufs: %s LUFS\n", l
      if (w != "") printf "sound_stereo_width: %s (L/R correlation %s)\n", w, r
    } else print "sound_loudness_lufs: n/a (no numpy: apt-get install python3-numpy)"
  }'
