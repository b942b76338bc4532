#!/usr/bin/env bash
# Validates the desktop file and the AppStream metainfo, then installs the build into a temporary prefix and
# checks that the binary (as nimbrel), its man page and bash completion, the desktop file, icons, metainfo and
# translations (the list installed-files) land where desktops and the binary look for them.
# Usage: check-install.sh <source folder> <build folder>
set -euo pipefail
source=$1
build=$2

desktop-file-validate "$source/packaging/org.nimbrel.Nimbrel.desktop"
appstreamcli validate --no-net --explain "$source/packaging/org.nimbrel.Nimbrel.metainfo.xml"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
while read -r file; do
    if [ ! -s "$prefix/$file" ]; then
        echo "cmake --install did not put $file in place" >&2
        exit 1
    fi
done < <(grep -v '^#' "$(dirname "$0")/installed-files")
[ -x "$prefix/bin/nimbrel" ] || { echo "the installed nimbrel is not executable" >&2; exit 1; }
grep -qx 'Exec=nimbrel' "$prefix/share/applications/org.nimbrel.Nimbrel.desktop" ||
    { echo "the desktop file does not start the installed nimbrel" >&2; exit 1; }
"$prefix/bin/nimbrel" --version | grep -q '^nimbrel ' || { echo "nimbrel --version printed no version" >&2; exit 1; }
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 "$prefix/bin/nimbrel" --help | grep -q '^Aufruf:' ||
    { echo "the installed nimbrel does not find its translations" >&2; exit 1; }
# Without arguments nimbrel starts the tray, installed apart; as root the tray says, in German here, that it does not
# run as root: so nimbrel found the tray, and the tray its translations. As anyone else the tray would really
# start, so the check needs root.
if [ "$(id -u)" = 0 ]; then
    tray_said=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 "$prefix/bin/nimbrel" 2>&1 </dev/null) &&
        { echo "nimbrel without arguments ran as root" >&2; exit 1; }
    grep -q '^Nimbrel läuft nicht als root' <<<"$tray_said" ||
        { echo "nimbrel without arguments did not start the installed tray: $tray_said" >&2; exit 1; }
fi
man -l "$prefix/share/man/man1/nimbrel.1" >/dev/null 2>&1 || [ ! -x "$(command -v man)" ] ||
    { echo "the man page does not render" >&2; exit 1; }
bash -n "$prefix/share/bash-completion/completions/nimbrel" || { echo "the bash completion is no bash" >&2; exit 1; }
echo "packaging_install: desktop file and metainfo valid, install complete"
