#!/usr/bin/env bash
# Runs the libFuzzer targets of the AddressSanitizer build (build-asan/, made by
# scripts/sanitize.sh or here): first every input of the target's regression corpus
# (tests/fuzz/<target>/corpus), then fuzzing from that and the build's seed corpus for a fixed
# time per target.
#   scripts/fuzz.sh                      30 s per target
#   scripts/fuzz.sh --seconds 20         20 s per target
#   scripts/fuzz.sh --minutes 10 [TARGET...]
# Prints each target's executions; a crash, leak-free abort, timeout or sanitizer finding fails
# the run and leaves the input in build-asan/fuzz/findings/<target>/ (commit it to the target's
# corpus with the fix). What fuzzing adds to the corpus stays in build-asan/fuzz/work/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=30
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --minutes) seconds=$(( $2 * 60 )); shift 2 ;;
        -*) echo "usage: $0 [--seconds N | --minutes N] [TARGET...]" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done
if [ ${#targets[@]} -eq 0 ]; then
    for dir in tests/fuzz/*/corpus; do
        targets+=("$(basename "$(dirname "$dir")")")
    done
fi

build=build-asan
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAVORY_BENCH=OFF \
        -DWAVORY_SANITIZE=address -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
fi
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$(pwd)/scripts/sanitizers/ubsan.supp"
export QT_QPA_PLATFORM=offscreen
# A hostile input makes Qt warn on every execution (QBuffer::seek); millions of such lines
# would only fill the disk and slow the run.
export QT_LOGGING_RULES="default.warning=false"
failed=0
for target in "${targets[@]}"; do
    program="$build/fuzz/fuzz_$target"
    work="$build/fuzz/work/$target"
    findings="$build/fuzz/findings/$target"
    log="$build/fuzz/$target.log"
    mkdir -p "$work" "$findings"
    # Each input is bounded: 4 KiB, 10 s (a hang is a finding), 2 GiB in all and 1 GiB in one block.
    if ! "$program" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_total_time="$seconds" \
            -print_final_stats=1 -artifact_prefix="$findings/" \
            "$work" "tests/fuzz/$target/corpus" "$build/fuzz/seeds/$target" >"$log" 2>&1; then
        echo "fuzz $target: FAILED (see $log, inputs in $findings)"
        grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -5 || true
        failed=1
        continue
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $target: $runs executions in $seconds s, no finding"
done
exit $failed
