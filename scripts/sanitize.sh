#!/usr/bin/env bash
# Builds the product and its tests with sanitizers (clang, -O1 -g1, no benchmarks) and runs them.
#   scripts/sanitize.sh          AddressSanitizer + UBSan over the whole suite, the fuzz targets'
#                                corpora included (build-asan/; it also holds the fuzz targets)
#   scripts/sanitize.sh tsan     ThreadSanitizer over the tests labelled threads (build-tsan/,
#                                only those targets are built)
#   scripts/sanitize.sh all      both, one after the other
# Any finding ends the process it happens in with a failure, so ctest fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode="${1:-asan}"
source scripts/test_environment.sh

configure() {  # dir, sanitizer
    local dir=$1 sanitizer=$2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAVORY_BENCH=OFF \
            -DWAVORY_SANITIZE="$sanitizer" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    fi
}

run_suite() {  # dir, ctest args...
    local dir=$1; shift
    local scratch
    scratch="$(mktemp -d)"
    (use_test_environment "$scratch" && ctest --test-dir "$dir" --output-on-failure -j2 "$@")
    rm -rf "$scratch"
}

asan() {
    configure build-asan address
    cmake --build build-asan
    # Leaks are not checked: Qt, fontconfig and FFmpeg keep process-lifetime allocations that
    # are never freed by design, and their code carries no instrumentation to tell them apart.
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/scripts/sanitizers/ubsan.supp"
    run_suite build-asan
}

tsan() {
    configure build-tsan thread
    cmake --build build-tsan --target threads_tests
    export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/sanitizers/tsan.supp"
    run_suite build-tsan -L threads
}

case "$mode" in
    asan) asan ;;
    tsan) tsan ;;
    all) asan; tsan ;;
    *) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac
