# Shared by scripts/run and scripts/test. Source it; it defines functions only.

# Installs the packages of scripts/packages that are missing: one apt-get update, then one install.
nimbrel_ensure_packages() {
    local root missing=()
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    while read -r package; do
        package=${package%%#*}
        package=${package//[[:space:]]/}
        [ -n "$package" ] || continue
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done <"$root/scripts/packages"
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
}

# Configures a build folder once: nimbrel_configure <folder> [cmake options...]
nimbrel_configure() {
    local folder=$1
    shift
    if [ ! -f "$folder/build.ninja" ]; then
        cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@"
    fi
}

# Configures (once) and builds everything in a build folder: nimbrel_build <folder> [cmake options...]
nimbrel_build() {
    nimbrel_configure "$@"
    cmake --build "$1" -j2
}
