#!/usr/bin/env bash
# Draws the README's picture of the main window under a virtual X display (Xvfb).
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default docs/wavory-window.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${WAVORY_BUILD_DIR:-build}"
output="${1:-docs/wavory-window.png}"
scripts/build.sh --target wavory_screenshot wavory_resource_files
mkdir -p "$(dirname "$output")"
if ! command -v xvfb-run >/dev/null; then
    echo "screenshot.sh: xvfb-run is missing (package xvfb); scripts/install-deps.sh installs it." >&2
    exit 1
fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$build_dir/bin/wavory_screenshot" "$output"
echo "Wrote $output"
