#!/usr/bin/env bash
# scripts/run as a person uses it and stops it, on a machine without NetworkManager or display: behind a pipe
# (scripts/run | tee log) ended with Ctrl+C, and with a signal to the script alone (kill, timeout). Either way
# nothing stays: no tray, no virtual display, no sandbox, no temporary folder. Needs root (the sandbox does).
#   check-run.sh <source folder> <build folder>
set -euo pipefail
source=$1
build=$2
[ "$(id -u)" -eq 0 ] || { echo "needs root: scripts/run starts a sandboxed NetworkManager"; exit 77; }
work=$(mktemp -d /tmp/nimbrel-check-run.XXXXXX)
# The sandbox's daemons run as their own users and reach their state folder inside.
chmod 755 "$work"
# What the build folder holds is run as it is: the tests run beside this one use it too.
export NIMBREL_SANDBOX_DIR=$work/sandbox NIMBREL_BUILD_DIR=$build NIMBREL_RUN_NO_BUILD=1
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}
finish() {
    "$source/scripts/nm-sandbox" stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap finish EXIT

# The programs of scripts/run that run now, by their command lines.
left_over() {
    pgrep -a -f 'nimbrel-run\.[A-Za-z0-9]+/nimbrel-tray|trayer .*--tint 0x303030' |
        grep -v pgrep || true
}
folders() { find /tmp -maxdepth 1 -name 'nimbrel-run.*' | sort; }

# Starts scripts/run in a process group of its own as the given command line, waits until it shows the menu, and
# sends the signal to the given target ("group": all of it, as Ctrl+C at a terminal does; "script": scripts/run
# alone).
check() {
    local label=$1 command=$2 signal=$3 target=$4
    local log=$work/$label.log folders_before
    folders_before=$(folders)
    rm -f "$work/tee.log"
    [ -z "$(left_over)" ] || fail "$label: programs of an earlier run are still there: $(left_over)"
    # A background job of a script starts with SIGINT ignored, which its children could not undo; at a terminal
    # it is not.
    setsid env --default-signal=INT bash -c "cd '$source' && $command" >"$log" 2>&1 </dev/null &
    local group=$!
    local seconds
    for seconds in $(seq 600); do
        grep -q "Press Ctrl+C to stop." "$log" "$work/tee.log" 2>/dev/null && break
        kill -0 "$group" 2>/dev/null || break
        sleep 1
    done
    if ! grep -q "Press Ctrl+C to stop." "$log" "$work/tee.log" 2>/dev/null; then
        fail "$label: scripts/run did not get as far as the open menu; its output:"
        cat "$log" "$work/tee.log" >&2 2>/dev/null || true
        kill -KILL -- "-$group" 2>/dev/null || true
        return
    fi
    # The tray has the environment of a login of its own, not the one of root that started scripts/run.
    local tray
    tray=$(pgrep -f '^/tmp/nimbrel-run\.[A-Za-z0-9]+/nimbrel-tray' | head -n 1 || true)
    if [ -z "$tray" ]; then
        fail "$label: no tray runs"
    elif tr '\0' '\n' <"/proc/$tray/environ" | grep -q '^NIMBREL_CHECK_ROOT_ONLY='; then
        fail "$label: the tray has root's environment"
    fi
    local script
    script=$(pgrep -g "$group" -f '^bash scripts/run' || true)
    case $target in
    group) kill "-$signal" -- "-$group" ;;
    script) kill "-$signal" "$script" ;;
    esac
    for seconds in $(seq 60); do
        pgrep -g "$group" >/dev/null || break
        sleep 1
    done
    pgrep -g "$group" >/dev/null && fail "$label: scripts/run still runs 60 s after SIG$signal"
    [ -z "$(left_over)" ] || fail "$label: left running: $(left_over)"
    "$source/scripts/nm-sandbox" env >/dev/null 2>&1 && fail "$label: the sandbox still runs"
    [ "$(folders)" = "$folders_before" ] || fail "$label: a temporary folder stayed: $(comm -13 <(echo "$folders_before") <(folders))"
    kill -KILL -- "-$group" 2>/dev/null || true
    "$source/scripts/nm-sandbox" stop >/dev/null 2>&1 || true
}

# DISPLAY unset: the virtual display, its tray and a screenshot, as on a server.
unset DISPLAY WAYLAND_DISPLAY
export NIMBREL_CHECK_ROOT_ONLY=1
check "behind a pipe, Ctrl+C" "scripts/run | tee '$work/tee.log'" INT group
check "kill to the script alone" "scripts/run" TERM script

[ "$failures" -eq 0 ] || exit 1
echo "scripts/run leaves nothing behind, behind a pipe or killed"
