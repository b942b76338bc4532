#!/usr/bin/env bash
# Checks that the modules include only downwards: core/ knows neither platform/ nor application/, and platform/
# knows no application/, so that the core builds on any system and a backend builds without the application.
# Within application/, shared/ is below both programs and knows neither; the command (cli/) knows nothing of the
# tray; the tray's features (menu/, settings/, checks/, updates/) know neither the command nor the tray's own
# parts (tray/), which put them together.
# Usage: check-layering.sh <source folder>
set -euo pipefail
source=$1
status=0

# forbid <folder> <include prefix>...: every quoted include in the folder that names one of the prefixes.
forbid() {
    local folder=$1
    shift
    for prefix in "$@"; do
        if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"$prefix/" "$source/$folder"; then
            echo "$folder/ must not include from $prefix/" >&2
            status=1
        fi
    done
}

forbid core application platform
forbid platform application
forbid application/shared application/cli application/tray application/menu application/settings application/checks \
    application/updates
forbid application/cli application/tray application/menu application/settings application/checks application/updates
for feature in menu settings checks updates; do
    forbid application/$feature application/cli application/tray
done
exit $status
