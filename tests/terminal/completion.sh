#!/usr/bin/env bash
# The bash completion the package installs: found where bash-completion looks for it in the
# installed tree, and completing the commands, the options of each, and the files each takes.
# Usage: completion.sh CMAKE BUILD_DIR
set -uo pipefail
cmake=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$work/prefix" > /dev/null 2>&1 || exit 1
[ -f "$work/prefix/share/bash-completion/completions/tesselo" ] || fail "not installed where bash-completion looks"

# bash-completion finds it on demand from the installed tree alone.
export XDG_DATA_DIRS=$work/prefix/share
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
_completion_loader tesselo
complete -p tesselo | grep -q -- '-F _tesselo' || fail "bash-completion does not load it: $(complete -p tesselo 2>&1)"

mkdir "$work/files" && cd "$work/files" || exit 1
touch report.doc report.doc.001.split report.doc.002.split report.doc.split.sha256 notes.txt

# The completions offered for a command line whose last word is being typed.
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _tesselo tesselo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {
    local expected=$1
    shift
    local got
    got=$(complete_line "$@")
    [ "$got" = "$expected" ] || fail "tesselo ${*:2}: offered '$got', not '$expected'"
}

expect "combine " tesselo co
expect "split " tesselo sp
expect "verify " tesselo v
expect "--help --quiet --recovery --size --yes -q -r -s -y " tesselo split -
expect "--help --quiet --yes -q -y " tesselo combine -
expect "--help --quiet -q " tesselo verify -
expect "notes.txt report.doc report.doc.001.split report.doc.002.split report.doc.split.sha256 " tesselo split ""
expect "report.doc.001.split report.doc.002.split " tesselo combine ""
expect "report.doc.001.split report.doc.002.split report.doc.split.sha256 " tesselo verify -q ""
expect "report.doc.001.split report.doc.002.split report.doc.split.sha256 " tesselo repair ""
expect "100M 10M " tesselo split -s 10

echo "completion: $failures failure(s)"
[ "$failures" -eq 0 ]
