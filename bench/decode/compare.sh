#!/usr/bin/env bash
# DecodeGraph against `ffmpeg -i IN -f wav OUT` on a 4-minute MP3, FLAC and AAC file, and on a
# 16-minute MP3 to see that memory does not grow with the length. Prints median wall and CPU time
# of three runs and the peak resident memory of each.
# Usage: bench/decode/compare.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="$(realpath "${1:-build}")"
WAVORY_BUILD_DIR="$build_dir" scripts/build.sh --target bench_decode_wav media_filters wavedest regsvr >/dev/null

work="$(mktemp -d /tmp/wavory-bench-decode-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export WAVORY_REGISTRY="$work/registry.reg"
"$build_dir/bin/regsvr" "$build_dir/lib/libmedia_filters.so" >/dev/null
"$build_dir/bin/regsvr" "$build_dir/lib/libwavedest.so" >/dev/null

# Music-like material: pink noise under two tones, stereo 44.1 kHz.
music() {
    local seconds=$1 out=$2; shift 2
    ffmpeg -nostdin -loglevel error -y -filter_complex \
        "anoisesrc=c=pink:a=0.2:d=$seconds:seed=1:r=44100[n1];anoisesrc=c=pink:a=0.2:d=$seconds:seed=2:r=44100[n2];aevalsrc=exprs=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=44100:d=$seconds[t];[n1][n2]amerge=inputs=2[n];[n][t]amix=inputs=2:normalize=0[out]" \
        -map '[out]' "$@" "$out"
}
music 240 "$work/4min.mp3" -c:a libmp3lame -b:a 192k
music 240 "$work/4min.flac" -c:a flac -sample_fmt s16
music 240 "$work/4min.m4a" -c:a aac -b:a 192k
music 960 "$work/16min.mp3" -c:a libmp3lame -b:a 192k

# Prints "wall cpu maxrss_kb" for one run of the command.
measure() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >/dev/null 2>&1
    awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$work/time.txt"
}

median_of_three() {
    local a b c
    a=$(measure "$@"); b=$(measure "$@"); c=$(measure "$@")
    printf '%s\n%s\n%s\n' "$a" "$b" "$c" | sort -n -k2 | sed -n 2p
}

printf '%-12s %28s %28s %12s\n' "file" "DecodeGraph wall/CPU/RSS" "ffmpeg wall/CPU/RSS" "CPU ratio"
for f in 4min.mp3 4min.flac 4min.m4a 16min.mp3; do
    ours=$(median_of_three "$build_dir/bench/bench_decode_wav" "$work/$f" "$work/ours.wav")
    theirs=$(median_of_three ffmpeg -nostdin -loglevel error -y -i "$work/$f" -f wav "$work/theirs.wav")
    read -r ow oc om <<<"$ours"
    read -r tw tc tm <<<"$theirs"
    ratio=$(awk -v a="$oc" -v b="$tc" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
    printf '%-12s %10ss %6ss %7s MB %10ss %6ss %7s MB %12s\n' "$f" "$ow" "$oc" "$((om / 1024))" "$tw" "$tc" \
        "$((tm / 1024))" "$ratio"
    # Same audio out of both (ffmpeg may add chunks to its header; the samples are what count).
    ours_size=$(stat -c %s "$work/ours.wav")
    theirs_size=$(stat -c %s "$work/theirs.wav")
    if ! cmp -s <(tail -c $((ours_size - 44)) "$work/ours.wav") <(tail -c $((ours_size - 44)) "$work/theirs.wav"); then
        echo "  note: samples differ from ffmpeg's for $f (sizes $ours_size / $theirs_size)"
    fi
done
