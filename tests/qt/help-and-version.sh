#!/usr/bin/env bash
# "tesselo --help" and "tesselo --version" answer on standard output and exit 0 without a
# window: they work where there is no display at all, where opening a window would abort.
# Usage: help-and-version.sh PROGRAM VERSION
set -euo pipefail
program=$1 version=$2
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

ask() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$1" 2> "$errors"; }

if help=$(ask --help); then
    case $help in
    "Usage: tesselo /Split FILE"$'\n'"       tesselo /Combine PIECE"$'\n'*) ;;
    *) fail "--help printed: $help" ;;
    esac
    grep -q -- '--version' <<< "$help" || fail "--help does not name --version"
else
    fail "--help ended with $?: $(cat "$errors")"
fi
[ ! -s "$errors" ] || fail "--help wrote to standard error: $(cat "$errors")"

if answer=$(ask --version); then
    [ "$answer" = "Tesselo $version" ] || fail "--version printed: $answer"
else
    fail "--version ended with $?: $(cat "$errors")"
fi
[ ! -s "$errors" ] || fail "--version wrote to standard error: $(cat "$errors")"

echo "help and version: $failures failure(s)"
[ "$failures" -eq 0 ]
