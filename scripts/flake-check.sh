#!/usr/bin/env bash
# Runs the chosen tests again and again on one CPU, first alone and then beside a CPU hog on that
# same CPU, to find tests that pass only with the timing of a quick, idle machine.
#
#   scripts/flake-check.sh [--alone N] [--hog N] [--cpu C] [ctest arguments ...]
#
#   --alone N   rounds with the tests alone on the CPU (default 5)
#   --hog N     rounds beside two stress-ng workers on the same CPU (default 3)
#   --cpu C     the CPU to use (default 0)
#   the rest    passed to ctest as they are: -R <regex>, -L <label>, -E <regex>, ...
#
# Builds what scripts/build.sh builds (CMAKE_BUILD_PARALLEL_LEVEL limits its jobs) and runs each
# round as scripts/test.sh runs the suite, but with one test at a time. Prints each round's result
# and time, then a summary with the tests that failed; exits 1 when any round failed. The logs of
# failed rounds stay in <build>/flake-check/.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    sed -n '5,11s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

alone=5
hogged=3
cpu=0
ctest_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --alone) [ $# -ge 2 ] || usage; alone=$2; shift 2 ;;
        --hog) [ $# -ge 2 ] || usage; hogged=$2; shift 2 ;;
        --cpu) [ $# -ge 2 ] || usage; cpu=$2; shift 2 ;;
        -h|--help) usage ;;
        *) ctest_args+=("$1"); shift ;;
    esac
done
for count in "$alone" "$hogged" "$cpu"; do
    [[ "$count" =~ ^[0-9]+$ ]] || usage
done

scripts/install-deps.sh
scripts/build.sh
build_dir="${WAVORY_BUILD_DIR:-build}"
taskset -c "$cpu" true || { echo "flake-check.sh: CPU $cpu cannot be used here" >&2; exit 2; }

source scripts/test_environment.sh
scratch="$(mktemp -d)"
use_test_environment "$scratch"

# Each round and the hog run as jobs in process groups of their own: a signal to this script is
# handled at once (not after the round), and ends them with it.
set -m
round_group=""
hog_group=""
end_group() {  # variable name
    local group=${!1}
    if [ -n "$group" ]; then
        kill -TERM -- "-$group" 2>/dev/null || true
        wait "$group" 2>/dev/null || true
        printf -v "$1" '%s' ""
    fi
}
trap 'end_group round_group; end_group hog_group; rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The hog's watchdog ends it too when this script goes without its traps running (SIGKILL). Its
# output (a warning when it is stopped) goes to a log. Gives once its two workers run.
start_hog() {
    bash -c '
        taskset -c "$1" stress-ng --cpu 2 --quiet &
        hog=$!
        while kill -0 "$2" 2>/dev/null && kill -0 "$hog" 2>/dev/null; do sleep 1; done
        kill "$hog" 2>/dev/null' flake-hog "$cpu" "$$" >"$logs/hog.log" 2>&1 &
    hog_group=$!
    for ((tries = 0; tries < 100; tries++)); do
        [ "$(pgrep -c -g "$hog_group" stress-ng)" -ge 3 ] && return
        sleep 0.1
    done
    echo "flake-check.sh: the hog did not start (see $logs/hog.log)" >&2
    exit 1
}

logs="$build_dir/flake-check"
rm -rf "$logs"
mkdir -p "$logs"
failed_rounds=0
failures=()
declare -A seconds_by_kind=([alone]=0 [hog]=0)

# round KIND NUMBER: one run of the chosen tests; prints its line and records what failed.
round() {
    local kind=$1 number=$2 log="$logs/$1-$2.log" start status
    start=$(date +%s)
    status=0
    (cd "$build_dir" && exec taskset -c "$cpu" ctest -j1 --no-tests=error --output-on-failure "${ctest_args[@]}") \
        >"$log" 2>&1 &
    round_group=$!
    wait "$round_group" || status=$?
    round_group=""
    local took=$(($(date +%s) - start))
    seconds_by_kind[$kind]=$((seconds_by_kind[$kind] + took))
    local summary
    summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no test result (exit $status)")
    if [ "$status" -eq 0 ]; then
        printf '%-5s round %d: pass  %4d s  %s\n' "$kind" "$number" "$took" "$summary"
        rm -f "$log"
        return
    fi
    failed_rounds=$((failed_rounds + 1))
    printf '%-5s round %d: FAIL  %4d s  %s  (log: %s)\n' "$kind" "$number" "$took" "$summary" "$log"
    local test
    while read -r test; do
        failures+=("$test")
        echo "      $test"
    done < <(sed -n '/The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \(.*\)$/\1/p' "$log")
}

echo "flake-check: ctest ${ctest_args[*]:-(every test)} on CPU $cpu: $alone rounds alone, $hogged beside the hog"
for ((i = 1; i <= alone; i++)); do
    round alone "$i"
done
if [ "$hogged" -gt 0 ]; then
    start_hog
    for ((i = 1; i <= hogged; i++)); do
        round hog "$i"
        if ! kill -0 "$hog_group" 2>/dev/null; then
            echo "flake-check.sh: the hog ended during round $i (see $logs/hog.log)" >&2
            exit 1
        fi
    done
    end_group hog_group
fi

echo "flake-check: alone $alone rounds in ${seconds_by_kind[alone]} s, beside the hog $hogged rounds in ${seconds_by_kind[hog]} s; $failed_rounds rounds failed"
if [ "$failed_rounds" -gt 0 ]; then
    if [ ${#failures[@]} -gt 0 ]; then
        printf '%s\n' "${failures[@]}" | sort | uniq -c | sort -rn | sed 's/^ */  rounds failed: /'
    fi
    exit 1
fi
