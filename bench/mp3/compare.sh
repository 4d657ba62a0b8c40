#!/usr/bin/env bash
# Runs the Brisklet / lame tool benchmark a few times and prints the CPU-time medians side by side.
# Usage: bench/mp3/compare.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"
WAVORY_BUILD_DIR="$build_dir" scripts/build.sh --target bench_brisklet >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$build_dir/bench/bench_brisklet" --benchmark_repetitions=5 --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
b = median["BM_Brisklet/iterations:3/manual_time"]
t = median["BM_LameTool/iterations:3/manual_time"]
print(f"Brisklet (2048-byte blocks): {b['real_time']:8.1f} ms CPU, {b['wall_s'] * 1000:8.1f} ms wall")
print(f"lame -b 128 -q 2 -m j:       {t['real_time']:8.1f} ms CPU, {t['wall_s'] * 1000:8.1f} ms wall")
print(f"Brisklet / lame (CPU):       {b['real_time'] / t['real_time']:8.3f}")
PY
