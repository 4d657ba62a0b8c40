#!/usr/bin/env bash
# Registers (or with -u unregisters) every component library of the build with regsvr, into the
# registry in effect: $WAVORY_REGISTRY when set, else the user's own. The build lists them in
# components.txt: the media libraries, the enumerator and every encoder plug-in (MP3, APE, FLAC,
# Opus, Vorbis), each made with wavory_add_component_library / wavory_add_encoder_plugin.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${WAVORY_BUILD_DIR:-build}"
flag=""
if [ "${1:-}" = "-u" ]; then
    flag="-u"
fi
list="$build_dir/components.txt"
if [ ! -f "$list" ]; then
    echo "register.sh: $list not found; build first (scripts/build.sh)" >&2
    exit 1
fi
status=0
while IFS= read -r lib; do
    [ -n "$lib" ] || continue
    if ! "$build_dir/bin/regsvr" $flag "$lib"; then
        status=1
    fi
done < "$list"
exit $status
