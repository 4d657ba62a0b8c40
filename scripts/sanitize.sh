#!/usr/bin/env bash
# Builds the product and its tests with sanitizers and runs the suite there.
#   scripts/sanitize.sh          AddressSanitizer + UBSan over the whole suite (build-asan/)
#   scripts/sanitize.sh tsan     ThreadSanitizer over the threaded parts without widgets (build-tsan/)
#   scripts/sanitize.sh all      both, one after the other
# Any finding aborts the test it happens in, so ctest fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode="${1:-asan}"

configure() {  # dir, flags
    local dir=$1 flags=$2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAVORY_BENCH=OFF \
            -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
            "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
            "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
            "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags"
    fi
    cmake --build "$dir"
}

run_suite() {  # dir, ctest args...
    local dir=$1; shift
    export WAVORY_REGISTRY="${WAVORY_REGISTRY:-$(mktemp -d)/registry.reg}"
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$dir" --output-on-failure -j2 "$@"
}

asan() {
    configure build-asan "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/sanitizers/ubsan.supp"
    run_suite build-asan
}

tsan() {
    configure build-tsan "-fsanitize=thread -fno-omit-frame-pointer"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/sanitizers/tsan.supp"
    # The threaded parts that need no widgets.
    run_suite build-tsan -L threads
}

case "$mode" in
    asan) asan ;;
    tsan) tsan ;;
    all) asan; tsan ;;
    *) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac
