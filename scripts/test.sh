#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir="${WAVORY_BUILD_DIR:-build}"
# Tests never touch the user's registry: each sets its own, and this is the fallback.
export WAVORY_REGISTRY="${WAVORY_REGISTRY:-$(mktemp -d)/registry.reg}"
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
ctest --output-on-failure -j2 "$@"
