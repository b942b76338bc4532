#!/usr/bin/env bash
# Builds the Debian package with scripts/package, installs it with apt-get, checks its files and runs the installed
# nimbrel (as root, and as the unprivileged account nimbrel-test with a new home); then purges it and checks that
# nothing of it is left: neither the packages that the installation added nor a file or folder that it made.
# It needs root. It leaves a machine alone, reporting itself skipped (exit 77), where installing the package would
# change more than it can undo: nimbrel is installed already (or left its configuration), one of its files exists
# already, or apt-get would upgrade or remove another package for it.
# Usage: check-deb.sh <source folder> <output folder> <version>
set -euo pipefail
source=$1
out=$2
version=$3

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 "$@"; }
# The state of a package as dpkg has it; "not-installed" for one that it does not know.
package_status() { dpkg-query --show --showformat='${db:Status-Status}' "$1" 2>/dev/null || echo not-installed; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"

# One run at a time on this machine, whichever checkout it comes from. The lock file goes when the run ends, so
# a run that waited on it takes the lock again on the file that is there now (if any) before it goes on.
lock=/run/nimbrel-package-test.lock
for ((attempt = 0; ; attempt++)); do
    [ "$attempt" -lt 10 ] || fail "could not take the lock $lock"
    exec 9>>"$lock"
    flock --wait 1200 9 || fail "another run of this test held $lock for 20 minutes"
    [ "$(stat -L -c %d:%i /proc/self/fd/9)" != "$(stat -c %d:%i "$lock" 2>/dev/null)" ] || break
    exec 9>&-
done
trap 'rm -f "$lock"' EXIT

status=$(package_status nimbrel)
[ "$status" = not-installed ] ||
    skip "nimbrel is on this machine already ($status); the test would replace and then purge it." \
        "Purge it first (apt-get purge nimbrel) to run the test"

"$source/scripts/package" "$out"
deb="$out/nimbrel_${version}_$(dpkg --print-architecture).deb"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] ||
    fail "the package's version $(dpkg-deb --field "$deb" Version) is not the project's $version: debian/changelog needs" \
        "an entry for it"
# A few of what dpkg-shlibdeps finds, and those that debian/control names for what Nimbrel runs and loads.
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | awk '{ print $1 }')
for need in libnm0 libpolkit-gobject-1-0 libqt6widgets6 network-manager pkexec polkitd qt6-qpa-plugins libqt6svg6 \
    qt6-base-abi; do
    grep -qx "$need" <<<"$depends" || fail "the package does not depend on $need"
done

# The package's paths; a file of it that exists already is someone else's, and a folder that exists stays.
folders_before=()
while read -r entry; do
    path=/${entry#./}
    path=${path%/}
    [ -n "$path" ] || continue
    if [[ $entry == */ ]]; then
        [ ! -d "$path" ] || folders_before+=("$path")
    elif [ -e "$path" ] || [ -L "$path" ]; then
        skip "$path exists already; installing the package would replace it"
    fi
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)

# What apt-get will install: new packages only. An upgrade or a removal could not be undone by a purge.
plan=$(apt_get install --simulate --no-install-recommends "$deb")
if grep -q '^Remv \|^Inst [^ ]* \[' <<<"$plan"; then
    skip "apt-get would upgrade or remove packages to install nimbrel:" $'\n'"$(grep '^Remv \|^Inst ' <<<"$plan")"
fi
mapfile -t added < <(awk '/^Inst / { print $2 }' <<<"$plan")

home=
purged=false
purge() {
    $purged && return
    purged=true
    apt_get purge -y "${added[@]}" >"$out/purge.log" 2>&1 || { cat "$out/purge.log" >&2; return 1; }
}
cleanup() {
    [ -z "$home" ] || rm -rf "$home"
    local purged_now=true
    purge || purged_now=false
    rm -f "$lock"
    $purged_now || fail "apt-get purge failed"
}
trap cleanup EXIT
apt_get install -y --no-install-recommends "$deb" >"$out/install.log" 2>&1 ||
    { cat "$out/install.log" >&2; fail "apt-get install failed"; }
[ "$(package_status nimbrel)" = installed ] || fail "apt-get installed no nimbrel"

mapfile -t listed < <(dpkg --listfiles nimbrel | grep -vx /.)
for path in "${listed[@]}"; do
    [ -e "$path" ] || fail "dpkg lists $path, which is not there"
done
expected=(/usr/share/doc/nimbrel/copyright /usr/share/doc/nimbrel/changelog.gz)
while read -r file; do
    expected+=("/usr/$file")
done < <(grep -v '^#' "$source/tests/packaging/installed-files")
for file in "${expected[@]}"; do
    # dh_installman compresses the man page.
    [[ $file != */man/* ]] || file+=.gz
    printf '%s\n' "${listed[@]}" | grep -qxF "$file" || fail "the package does not hold $file"
    [ -s "$file" ] || fail "$file is empty"
done

[ "$(/usr/bin/nimbrel --version)" = "nimbrel $version" ] || fail "the installed nimbrel --version printed no $version"
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 /usr/bin/nimbrel --help | grep -q '^Aufruf:' ||
    fail "the installed nimbrel does not find its German translation"
# Without arguments: the tray, which refuses root (in German, from its own translation).
tray_said=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 /usr/bin/nimbrel 2>&1 </dev/null) &&
    fail "nimbrel without arguments ran as root"
grep -q '^Nimbrel läuft nicht als root' <<<"$tray_said" ||
    fail "nimbrel without arguments did not start the installed tray: $tray_said"
# The account that the other tests run programs as, created as they create it.
user=nimbrel-test
id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
home=$(mktemp -d /tmp/nimbrel-deb-XXXXXX)
chown "$user:" "$home"
chmod 700 "$home"
as_user() {
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        setpriv --reuid="$user" --regid="$user" --init-groups -- nimbrel "$@"
}
presets=$(as_user presets --json) || fail "nimbrel presets --json failed as $user"
grep -q '"1.1.1.1"' <<<"$presets" || fail "nimbrel presets --json printed no default presets: $presets"
[ "$(as_user --version)" = "nimbrel $version" ] || fail "nimbrel --version failed as $user"

purge || fail "apt-get purge failed"
for package in "${added[@]}"; do
    status=$(package_status "$package")
    [ "$status" = not-installed ] || fail "$package is still on the machine ($status) after the purge"
done
for path in "${listed[@]}"; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    printf '%s\n' "${folders_before[@]}" | grep -qxF "$path" || fail "$path is left after the purge"
done
! compgen -G '/var/lib/dpkg/info/nimbrel.*' >/dev/null || fail "dpkg keeps files of nimbrel after the purge"
echo "packaging_deb: built, installed, ran and purged nimbrel $version (${#added[@]} packages, ${#listed[@]} paths)"
