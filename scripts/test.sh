#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check_layers.sh
scripts/build.sh
build_dir="${WAVORY_BUILD_DIR:-build}"
source scripts/test_environment.sh
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
use_test_environment "$scratch"
cd "$build_dir"
ctest --output-on-failure -j2 "$@"
