#!/usr/bin/env bash
# Pictures of the start-up advertisement and the Options dialog (with the plug-ins registered in a
# private registry) under a virtual X display (Xvfb).
# Usage: scripts/dialog_screenshots.sh [OUTPUT_FOLDER]   (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${WAVORY_BUILD_DIR:-build}"
output="${1:-docs/screenshots}"
scripts/build.sh --target wavory_dialog_screenshots wavory_resource_files regsvr tallyset brisklet lame_enc
if ! command -v xvfb-run >/dev/null; then
    echo "dialog_screenshots.sh: xvfb-run is missing (package xvfb); scripts/install-deps.sh installs it." >&2
    exit 1
fi
mkdir -p "$output"
registry_dir="$(mktemp -d)"
trap 'rm -rf "$registry_dir"' EXIT
export WAVORY_REGISTRY="$registry_dir/registry.reg"
export HOME="$registry_dir"
for library in tallyset brisklet pellimore; do
    if [ -f "$build_dir/lib/lib$library.so" ]; then
        "$build_dir/bin/regsvr" "$build_dir/lib/lib$library.so"
    fi
done
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x700x24" "$build_dir/bin/wavory_dialog_screenshots" "$output"
