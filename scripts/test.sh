#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check_layers.sh
scripts/build.sh
build_dir="${WAVORY_BUILD_DIR:-build}"
# Tests never touch the user's registry: each sets its own, and this is the fallback.
# Nor the machine's: an installed package's registrations stay out of the build's tests.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export WAVORY_REGISTRY="${WAVORY_REGISTRY:-$scratch/registry.reg}"
export WAVORY_MACHINE_REGISTRY="${WAVORY_MACHINE_REGISTRY:-$scratch/machine.reg}"
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
ctest --output-on-failure -j2 "$@"
