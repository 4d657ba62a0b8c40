#!/usr/bin/env bash
# WAV -> FLAC, Opus, Vorbis and AAC the way a user runs it (wavory-convert on a 4-minute WAV, one
# job, tags off) beside `flac -5`, `opusenc --bitrate 128`, `oggenc -q 5` and
# `ffmpeg -c:a aac -b:a 192k` on the same WAV (the AAC plug-in at its default 192 kbit/s). Runs
# alternate, five of each; prints the median CPU seconds (user + system, so other load on the
# machine tilts it little) and wall seconds of each side, their ratio, and the output sizes.
# Goals: FLAC at most 1.05x, Opus and Vorbis at most 1.03x, sizes within 1 %; AAC: the ratio.
# Usage: bench/plugins/convert_compare.sh [build folder] [runs]   (default: build 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="$(realpath "${1:-build}")"
runs="${2:-5}"
WAVORY_BUILD_DIR="$build_dir" scripts/build.sh --target wavory-convert regsvr media_filters wavedest tallyset \
    flaxen opaline vesper ambrine >/dev/null

work="$(mktemp -d /tmp/wavory-bench-convert-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export WAVORY_REGISTRY="$work/registry.reg"
export WAVORY_MACHINE_REGISTRY="$work/machine.reg"
for lib in media_filters wavedest tallyset flaxen opaline vesper ambrine; do
    "$build_dir/bin/regsvr" "$build_dir/lib/lib$lib.so" >/dev/null
done

# Music-like material: pink noise under two tones, stereo 44.1 kHz, 16 bits.
ffmpeg -nostdin -loglevel error -y -filter_complex \
    "anoisesrc=c=pink:a=0.2:d=240:seed=1:r=44100[n1];anoisesrc=c=pink:a=0.2:d=240:seed=2:r=44100[n2];aevalsrc=exprs=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=44100:d=240[t];[n1][n2]amerge=inputs=2[n];[n][t]amix=inputs=2:normalize=0[out]" \
    -map '[out]' -c:a pcm_s16le -fflags +bitexact -map_metadata -1 "$work/music.wav"

# Prints "cpu wall" of one run.
measure() {
    /usr/bin/time -f "%U %S %e" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
        { cat "$work/stderr.txt" >&2; return 1; }
    awk '{printf "%.3f %.3f\n", $1 + $2, $3}' "$work/time.txt"
}

convert() {
    rm -rf "$work/out" && mkdir -p "$work/out"
    measure "$build_dir/bin/wavory-convert" --encoder "$1" --delete-wav --no-tags --output-folder "$work/out" \
        --jobs 1 "$work/music.wav"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

compare() {
    local name=$1 label=$2 ext=$3; shift 3
    : >"$work/ours.txt"
    : >"$work/theirs.txt"
    for _ in $(seq "$runs"); do
        convert "$name" >>"$work/ours.txt"
        measure "$@" >>"$work/theirs.txt"
    done
    local oc ow tc tw os ts
    oc=$(cut -d' ' -f1 "$work/ours.txt" | median)
    ow=$(cut -d' ' -f2 "$work/ours.txt" | median)
    tc=$(cut -d' ' -f1 "$work/theirs.txt" | median)
    tw=$(cut -d' ' -f2 "$work/theirs.txt" | median)
    os=$(stat -c %s "$work/out/music.$ext")
    ts=$(stat -c %s "$work/tool.$ext")
    awk -v l="$label" -v oc="$oc" -v ow="$ow" -v tc="$tc" -v tw="$tw" -v os="$os" -v ts="$ts" 'BEGIN {
        printf "%s: wavory-convert %6.3f s CPU (%6.3f wall), tool %6.3f s CPU (%6.3f wall), ratio %5.3f (wall %5.3f); size %+.2f %%\n",
            l, oc, ow, tc, tw, oc / tc, ow / tw, 100 * (os - ts) / ts }'
}

compare "FLAC Encoder" "FLAC   vs flac -5              " flac flac -s -f -5 -o "$work/tool.flac" "$work/music.wav"
compare "Opus Encoder" "Opus   vs opusenc --bitrate 128" opus opusenc --quiet --bitrate 128 "$work/music.wav" "$work/tool.opus"
compare "Vorbis Encoder" "Vorbis vs oggenc -q 5           " ogg oggenc -Q -q 5 -o "$work/tool.ogg" "$work/music.wav"
compare "AAC Encoder" "AAC    vs ffmpeg -c:a aac -b:a 192k" m4a ffmpeg -nostdin -loglevel error -y -i "$work/music.wav" \
    -c:a aac -b:a 192k "$work/tool.m4a"
