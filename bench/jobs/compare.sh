#!/usr/bin/env bash
# A library's worth of work in small: FLAC files of music-like material converted into MP3 by
# wavory-convert with one engine and with two, beside `xargs -P 2` running ffmpeg and then lame on
# each file (what a user would script). Prints wall time, CPU time and peak memory of each run,
# the speed-up of two engines over one, and the memory the second engine adds.
# Usage: bench/jobs/compare.sh [build folder] [files] [seconds per file]   (default: build 40 30)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="$(realpath "${1:-build}")"
files="${2:-40}"
seconds="${3:-30}"
WAVORY_BUILD_DIR="$build_dir" scripts/build.sh --target wavory-convert regsvr media_filters wavedest tallyset \
    brisklet lame_enc >/dev/null

work="$(mktemp -d /tmp/wavory-bench-jobs-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export WAVORY_REGISTRY="$work/registry.reg"
export WAVORY_MACHINE_REGISTRY="$work/machine.reg"
for lib in media_filters wavedest tallyset brisklet; do
    "$build_dir/bin/regsvr" "$build_dir/lib/lib$lib.so" >/dev/null
done

# Pink noise under two tones, stereo 44.1 kHz, a different seed per file.
mkdir -p "$work/src"
for i in $(seq -w 1 "$files"); do
    ffmpeg -nostdin -loglevel error -y -filter_complex \
        "anoisesrc=c=pink:a=0.2:d=$seconds:seed=$i:r=44100[n1];anoisesrc=c=pink:a=0.2:d=$seconds:seed=$((10#$i + 1000)):r=44100[n2];aevalsrc=exprs=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=44100:d=$seconds[t];[n1][n2]amerge=inputs=2[n];[n][t]amix=inputs=2:normalize=0[out]" \
        -map '[out]' -c:a flac -sample_fmt s16 "$work/src/track$i.flac"
done

# Prints "wall cpu maxrss_kb" of one run; the output folder is emptied first.
measure() {
    rm -rf "$work/out" && mkdir -p "$work/out"
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
        { cat "$work/stderr.txt" >&2; return 1; }
    awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$work/time.txt"
}

convert() {
    measure "$build_dir/bin/wavory-convert" --encoder "Lame Encoder" --delete-wav --no-tags \
        --output-folder "$work/out" --jobs "$1" "$work/src"
    local made
    made=$(find "$work/out" -name '*.mp3' | wc -l)
    [ "$made" -eq "$files" ] || { echo "wavory-convert -j $1 made $made of $files MP3 files" >&2; return 1; }
}

# ffmpeg decodes, lame encodes with the plug-in's settings (128 kbit/s, quality 2, joint stereo).
export work
scripted() {
    measure sh -c 'ls "$work"/src/*.flac | xargs -P 2 -I{} sh -c '\''b=$(basename "{}" .flac);
        ffmpeg -nostdin -loglevel error -y -i "{}" "$work/out/$b.wav" &&
        lame --quiet -b 128 -q 2 -m j "$work/out/$b.wav" "$work/out/$b.mp3" && rm "$work/out/$b.wav"'\'''
}

read -r w1 c1 m1 <<<"$(convert 1)"
read -r w2 c2 m2 <<<"$(convert 2)"
read -r wx cx mx <<<"$(scripted)"
printf '%-26s %9s %9s %10s\n' "$files x ${seconds}s FLAC -> MP3" "wall s" "CPU s" "peak MB"
printf '%-26s %9s %9s %10s\n' "wavory-convert -j 1" "$w1" "$c1" "$((m1 / 1024))"
printf '%-26s %9s %9s %10s\n' "wavory-convert -j 2" "$w2" "$c2" "$((m2 / 1024))"
printf '%-26s %9s %9s %10s\n' "xargs -P 2 ffmpeg; lame" "$wx" "$cx" "$((mx / 1024))(one)"
awk -v a="$w1" -v b="$w2" -v x="$wx" -v m1="$m1" -v m2="$m2" 'BEGIN {
    printf "speed-up of -j 2 over -j 1: %.2fx\n", a / b
    printf "-j 2 against xargs -P 2:    %.2fx (above 1 is faster)\n", x / b
    printf "memory the second engine adds: %.1f MB\n", (m2 - m1) / 1024 }'
