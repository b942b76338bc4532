#!/usr/bin/env bash
# The bash completion as a user meets it, in a bash with Debian's bash-completion loaded and in one without it:
# preset names with blanks come back quoted for the shell, a name that looks like code is never run, and
# commands and options complete.
#   check-completion.sh <completion file> <folder of the built nimbrel>
set -euo pipefail
completion=$1
bin=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config/Nimbrel"
cat >"$home/config/Nimbrel/settings.json" <<'JSON'
{"version": 2, "presets": [
  {"id": "0f6f8a52-8c71-4c1f-9d0b-6e8d4e7b1a10", "name": "Local dnsmasq", "servers": ["127.0.0.1"]},
  {"id": "1f6f8a52-8c71-4c1f-9d0b-6e8d4e7b1a11", "name": "Lab \"A\"", "servers": ["10.0.0.1"]},
  {"id": "2f6f8a52-8c71-4c1f-9d0b-6e8d4e7b1a12", "name": "$(touch PWNED)", "servers": ["10.0.0.2"]}
]}
JSON

failures=0
# Completes the words of a command line (the last one is being completed) and prints the candidates, one a line.
complete_line() {
    local setup=$1
    shift
    (
        cd "$home"
        export XDG_CONFIG_HOME="$home/config" PATH="$bin:$PATH"
        bash --norc --noprofile -c '
            setup=$1
            completion=$2
            shift 2
            [ -z "$setup" ] || source "$setup"
            source "$completion"
            COMP_WORDS=("$@")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            COMP_LINE="$*"
            COMP_POINT=${#COMP_LINE}
            _nimbrel nimbrel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
            printf "%s\n" "${COMPREPLY[@]}"
        ' bash "$setup" "$completion" "$@"
    )
}

expect() {
    local label=$1 expected=$2 setup=$3
    shift 3
    local got
    got=$(complete_line "$setup" "$@" 2>&1) || true
    if [ "$got" != "$expected" ]; then
        printf 'FAIL %s: nimbrel %s\n  expected: %q\n  got:      %q\n' "$label" "${*:2}" "$expected" "$got" >&2
        failures=$((failures + 1))
    fi
}

for setup in /usr/share/bash-completion/bash_completion ""; do
    label=${setup:+with bash-completion}
    label=${label:-without bash-completion}
    expect "$label, a name with a blank" 'Local\ dnsmasq' "$setup" nimbrel use Loc
    expect "$label, inside quotes" 'Local dnsmasq' "$setup" nimbrel use '"Loc'
    expect "$label, quotes in a name" 'Lab\ \"A\"' "$setup" nimbrel use La
    expect "$label, a name that looks like code" '\$\(touch\ PWNED\)' "$setup" nimbrel use '\$\('
    expect "$label, every preset" $'Local\\ dnsmasq\nLab\\ \\"A\\"\n\\$\\(touch\\ PWNED\\)' "$setup" nimbrel use ''
    expect "$label, commands" 'presets' "$setup" nimbrel pre
    expect "$label, options" $'--connection\n--clear-global' "$setup" nimbrel use Router --c
    if [ -e "$home/PWNED" ]; then
        echo "FAIL $label: a preset name was run as a command" >&2
        failures=$((failures + 1))
    fi
done
[ -e /usr/share/bash-completion/bash_completion ] || { echo "bash-completion is not installed" >&2; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "the completion works with and without bash-completion"
