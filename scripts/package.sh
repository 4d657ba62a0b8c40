#!/usr/bin/env bash
# Builds the Debian package wavory_<version>_<arch>.deb into ${WAVORY_BUILD_DIR:-build} (CPack)
# and prints its path. Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir="${WAVORY_BUILD_DIR:-build}"
(cd "$build_dir" && rm -f wavory_*.deb && cpack -G DEB) >&2 || {
    echo "package.sh: cpack failed; run 'cpack -G DEB --verbose' in $build_dir for its output." >&2
    exit 1
}
ls "$(cd "$build_dir" && pwd)"/wavory_*.deb
