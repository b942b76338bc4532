#!/usr/bin/env bash
# Validates the desktop file and the AppStream metainfo, then installs the build into a temporary prefix and
# checks that the binary, desktop file, icons and metainfo land where desktops look for them.
# Usage: check-packaging.sh <source folder> <build folder>
set -euo pipefail
source=$1
build=$2

desktop-file-validate "$source/packaging/org.nimbrel.Nimbrel.desktop"
appstreamcli validate --no-net --explain "$source/packaging/org.nimbrel.Nimbrel.metainfo.xml"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/Nimbrel \
    share/applications/org.nimbrel.Nimbrel.desktop \
    share/metainfo/org.nimbrel.Nimbrel.metainfo.xml \
    share/icons/hicolor/scalable/apps/org.nimbrel.Nimbrel.svg \
    share/icons/hicolor/symbolic/apps/org.nimbrel.Nimbrel-symbolic.svg; do
    if [ ! -s "$prefix/$file" ]; then
        echo "cmake --install did not put $file in place" >&2
        exit 1
    fi
done
[ -x "$prefix/bin/Nimbrel" ] || { echo "the installed Nimbrel is not executable" >&2; exit 1; }
echo "packaging: desktop file and metainfo valid, install complete"
