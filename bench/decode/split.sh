#!/usr/bin/env bash
# A 60-minute album image (FLAC, 16-bit stereo 44.1 kHz) cut into 20 tracks as WAV files against
# decoding it whole into one WAV, through DecodeGraph in one process (bench_split_image). Prints the
# median wall time of three rounds of each and their ratio; the WAVs go to a tmpfs so the disk does
# not set the pace.
# Usage: bench/decode/split.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="$(realpath "${1:-build}")"
WAVORY_BUILD_DIR="$build_dir" scripts/build.sh --target bench_split_image media_filters wavedest regsvr >/dev/null

work="$(mktemp -d /tmp/wavory-bench-split-XXXXXX)"
out="$(mktemp -d /dev/shm/wavory-bench-split-XXXXXX)"
trap 'rm -rf "$work" "$out"' EXIT
export WAVORY_REGISTRY="$work/registry.reg"
"$build_dir/bin/regsvr" "$build_dir/lib/libmedia_filters.so" >/dev/null
"$build_dir/bin/regsvr" "$build_dir/lib/libwavedest.so" >/dev/null

# Music-like material: pink noise under two tones.
ffmpeg -nostdin -loglevel error -y -filter_complex \
    "anoisesrc=c=pink:a=0.2:d=3600:seed=1:r=44100[n1];anoisesrc=c=pink:a=0.2:d=3600:seed=2:r=44100[n2];aevalsrc=exprs=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=44100:d=3600[t];[n1][n2]amerge=inputs=2[n];[n][t]amix=inputs=2:normalize=0[out]" \
    -map '[out]' -c:a flac -sample_fmt s16 "$work/image.flac"

"$build_dir/bench/bench_split_image" "$work/image.flac" "$out" 20
