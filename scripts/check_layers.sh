#!/usr/bin/env bash
# Fails on an include that points up the layers (app, cli -> engine -> settings, cue, tags, decode ->
# encoders, codecs -> platform), or that reaches the window side (app/, resources, the widget parts
# of platform/ui) from the engine or wavory-convert. Inside app/, the list knows no frame and the
# converting part of the frame knows neither the main frame nor its dialogs, and the dialogs know
# no frame. Inside platform/, each room knows only the rooms below it. Files not yet added to git
# are checked too.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder | extended regex of the project paths its sources may include
rules=(
    "platform/base|platform/base/"
    "platform/types|platform/types/"
    "platform/registry|platform/(registry|types|base)/"
    "platform/com|platform/(com|registry|types|base)/"
    "platform/ui|platform/(ui|types|base)/"
    "platform/shell|platform/(shell|types|base)/|platform/ui/(window|imagelist)\\.h"
    "platform/media|platform/(media|com|registry|types|base)/|platform/ui/window\\.h"
    "platform|platform/"
    "codecs|codecs/|platform/"
    "encoders|encoders/|codecs/|platform/"
    "decode|decode/|platform/"
    "tags|tags/|platform/"
    "cue|cue/|tags/|platform/"
    "settings|settings/|platform/(base|types|registry|com)/"
    "engine/batch|engine/(batch|driver)/|cue/|tags/source_tags\\.h|decode/|settings/|encoders/contract/|platform/(base|types|com|media)/|platform/shell/native_path\\.h|platform/ui/(window|messagewindow|messagemap|messagebox)\\.h"
    "engine/driver|engine/driver/|tags/|encoders/contract/|platform/(base|types|com|media)/|platform/shell/(path|native_path)\\.h|platform/ui/messagebox\\.h"
    "engine/progress|engine/(progress|batch)/|platform/(base|types)/"
    "engine/adding|engine/adding/|cue/|platform/base/|platform/shell/(directory|path|native_path)\\.h"
    "engine|engine/|cue/|decode/|tags/|settings/|encoders/contract/|platform/(base|types|com|media|registry)/|platform/shell/(directory|path|native_path)\\.h|platform/ui/(window|messagewindow|messagemap|messagebox)\\.h"
    "app/list|app/list/|engine/batch/|platform/|resources/"
    "app/convert|app/(convert|list)/|engine/|platform/|resources/"
    "app/dialogs|app/(dialogs|list)/|engine/driver/|encoders/contract/|settings/|platform/|resources/"
    "app/frame|app/(frame|dialogs|convert|list)/|engine/|settings/|platform/|resources/"
    "app|app/|engine/|settings/|platform/|resources/"
    "cli|cli/|engine/(batch|driver|adding|progress)/|settings/|encoders/contract/|platform/(base|types|com|registry)/|platform/shell/(directory|path|native_path)\\.h|platform/ui/(window|messagebox)\\.h"
    "resources|resources/|platform/"
    "tools|platform/"
)

status=0
for rule in "${rules[@]}"; do
    folder="${rule%%|*}"
    allowed="${rule#*|}"
    # Folders with a rule of their own are checked by that rule.
    excludes=()
    for other in "${rules[@]}"; do
        sub="${other%%|*}"
        [[ "$sub" == "$folder"/* ]] && excludes+=(":(exclude)$sub")
    done
    while IFS= read -r hit; do
        file="${hit%%:*}"
        path="$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$hit")"
        # Only project paths: a first component that is a top folder of the tree.
        [[ -d "${path%%/*}" && "${path%%/*}" != "$path" ]] || continue
        if ! [[ "$path" =~ ^($allowed) ]]; then
            echo "upward include: $file includes $path" >&2
            status=1
        fi
    done < <(git grep --untracked -n '^#include "' -- "$folder/*.cpp" "$folder/*.h" "${excludes[@]}" | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done
exit $status
