#!/usr/bin/env bash
# scripts/check_layers.sh on a scratch tree: an include planted in each guarded room fails it when it
# points up (or sideways) and passes it when it points down. The file is not added to git, as a new
# file a developer has not yet added.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts"
cp "$script" "$tree/scripts/"
for top in app cli engine settings tags decode encoders codecs platform resources tools; do
    mkdir -p "$tree/$top"
done
git -C "$tree" init -q

# room | include | 1: must fail, 0: must pass
cases=(
    "app/list|app/convert/convert_frame.h|1"
    "app/convert|app/frame/main_frame.h|1"
    "app/dialogs|app/frame/main_frame.h|1"
    "app/dialogs|app/convert/convert_frame.h|1"
    "app/frame|cli/command_line.h|1"
    "app/frame|app/dialogs/about_dlg.h|0"
    "platform/base|platform/types/basic_types.h|1"
    "platform/types|platform/registry/registry.h|1"
    "platform/registry|platform/com/comptr.h|1"
    "platform/com|platform/ui/wnd.h|1"
    "platform/com|platform/registry/registry.h|0"
    "platform/ui|platform/shell/open_url.h|1"
    "platform/ui|platform/types/basic_types.h|0"
    "platform/shell|platform/ui/listctrl.h|1"
    "platform/shell|app/list/file_entry.h|1"
    "platform/shell|platform/ui/imagelist.h|0"
    "platform/media|engine/batch/batch_driver.h|1"
    "platform/media|platform/com/comptr.h|0"
    "engine/batch|app/list/file_entry.h|1"
)
failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r room include mustFail <<<"$entry"
    mkdir -p "$tree/$room"
    printf '#pragma once\n#include "%s"\n' "$include" >"$tree/$room/planted.h"
    set +e
    said="$(cd "$tree" && scripts/check_layers.sh 2>&1)"
    status=$?
    set -e
    rm "$tree/$room/planted.h"
    if [[ "$mustFail" == 1 ]]; then
        if [[ $status -eq 0 || "$said" != *"upward include: $room/planted.h includes $include"* ]]; then
            echo "FAIL: $room including $include was let through: $said" >&2
            failures=$((failures + 1))
        fi
    elif [[ $status -ne 0 ]]; then
        echo "FAIL: $room including $include was refused: $said" >&2
        failures=$((failures + 1))
    fi
done
[[ $failures -eq 0 ]]
