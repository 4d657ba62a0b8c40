#!/usr/bin/env bash
# Runs the FLAC / Opus / Vorbis plug-in benchmark against flac, opusenc and oggenc a few times and
# prints the CPU-time medians side by side. Usage: bench/plugins/compare.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"
WAVORY_BUILD_DIR="$build_dir" scripts/build.sh --target bench_encoder_plugins >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$build_dir/bench/bench_encoder_plugins" --benchmark_repetitions=5 --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r for r in runs if r.get("aggregate_name") == "median"}
for plugin, tool, label in [("BM_Flaxen", "BM_FlacTool", "FLAC   vs flac -5             "),
                            ("BM_Opaline", "BM_OpusencTool", "Opus   vs opusenc --bitrate 128"),
                            ("BM_Vesper", "BM_OggencTool", "Vorbis vs oggenc -q 5          ")]:
    p, t = median[plugin], median[tool]
    print(f"{label}: plug-in {p['real_time']:8.1f} ms CPU ({p['wall_s'] * 1000:8.1f} wall), "
          f"tool {t['real_time']:8.1f} ms CPU ({t['wall_s'] * 1000:8.1f} wall), ratio {p['real_time'] / t['real_time']:6.3f}")
PY
