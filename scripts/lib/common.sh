# Shared by scripts/run and scripts/test. Source it; it defines functions only.

# Installs the packages of the lists that are missing: one apt-get update, then one install.
#   nimbrel_ensure_packages [list...]   lists relative to the repository root; default: scripts/packages
nimbrel_ensure_packages() {
    local root list missing=()
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    [ $# -gt 0 ] || set -- scripts/packages
    for list in "$@"; do
        while read -r package; do
            package=${package%%#*}
            package=${package//[[:space:]]/}
            [ -n "$package" ] || continue
            if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
                missing+=("$package")
            fi
        done <"$root/$list"
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    nimbrel_stop_test_services "${sudo[@]}"
}

# The tests run unbound as a process of their own; where a service manager runs, the service that installing it
# enabled (and perhaps started) is stopped and disabled again, so that it neither runs nor starts at boot.
#   nimbrel_stop_test_services [sudo]
nimbrel_stop_test_services() {
    [ -d /run/systemd/system ] || return 0
    systemctl cat unbound.service >/dev/null 2>&1 || return 0
    "$@" systemctl disable --now unbound.service
}

# The options of the main build folder. scripts/run and scripts/test both build it with exactly these, so
# that either one, run after the other, builds what a clean run would and rebuilds nothing.
NIMBREL_MAIN_BUILD_OPTIONS=(-DCMAKE_BUILD_TYPE=Debug -DNIMBREL_WERROR=ON -DNIMBREL_SANITIZE=OFF -DBUILD_TESTING=ON)

# Configures a build folder, every time, with every option set: the defaults below, then the caller's, which
# win. A folder that someone configured differently before gets these options, not the old ones.
#   nimbrel_configure <folder> [cmake options...]
nimbrel_configure() {
    local folder=$1
    shift
    cmake -S . -B "$folder" -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Debug -DNIMBREL_WERROR=OFF \
        -DNIMBREL_SANITIZE=OFF -DBUILD_TESTING=ON "$@"
}

# Configures and builds everything in a build folder: nimbrel_build <folder> [cmake options...]
nimbrel_build() {
    nimbrel_configure "$@"
    cmake --build "$1" -j2
}
