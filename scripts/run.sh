#!/usr/bin/env bash
# Installs what is missing, builds, registers the component libraries into the user's registry
# and starts Wavory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/register.sh
build_dir="${WAVORY_BUILD_DIR:-build}"
echo "Registered the component libraries listed in $build_dir/components.txt"
echo "into ${WAVORY_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/wavory/registry.reg}."
if [ ! -x "$build_dir/bin/wavory" ]; then
    echo "run.sh: $build_dir/bin/wavory was not built; see the build output above." >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset); cannot start Wavory." >&2
    exit 1
fi
exec "$build_dir/bin/wavory" "$@"
