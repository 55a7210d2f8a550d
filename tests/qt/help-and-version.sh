#!/usr/bin/env bash
# Each start of the program with and without a display, run in a real X server (under
# xvfb-run). "--help" and "--version" answer on standard output and exit 0 without a window,
# display or not. Every other start opens a window: with a display it does; without one (no
# platform chosen in QT_QPA_PLATFORM, no DISPLAY, no WAYLAND_DISPLAY) it says so on standard
# error with the usage lines of the help and exits 2, where Qt would abort the program.
# Usage: help-and-version.sh PROGRAM VERSION WORK_DIR
set -euo pipefail
program=$1 version=$2 work=$3
run=
cleanup() {
    [ -z "$run" ] || kill "$run" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/config" "$work/tmp"
echo report > "$work/report.doc"
echo report > "$work/report.doc.001.split"
# The runs of this test keep their remembered size and their places in folders of their own.
export XDG_CONFIG_HOME=$work/config TMPDIR=$work/tmp
x_display=$DISPLAY

# Each start: the display it has, what it answers (help, version, usage, ends: exit 0 by itself,
# or the caption of the window it opens, closed with Esc) and its arguments. FILE and PIECE
# stand for a file and a piece that exist.
cases="
none      | help                   | --help
none      | version                | --version
x         | help                   | --help
x         | version                | --version
none      | usage                  |
none      | usage                  | frobnicate
none      | usage                  | -h
none      | usage                  | -V
none      | usage                  | /Split FILE
none      | usage                  | /Combine PIECE
none      | usage                  | /Verify PIECE
empty     | usage                  | -V
offscreen | ends                   | /Combine
offscreen | ends                   | /Verify
x         | About Tesselo $version |
x         | About Tesselo $version | frobnicate
x         | About Tesselo $version | -h
x         | About Tesselo $version | -V
x         | Tesselo - report.doc   | /Split FILE
"

# Runs the program in the background with the display of a case, its output in out and err.
start() {  # DISPLAY ARGUMENTS...
    local display=$1
    shift
    case $display in
    none) exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" ;;
    empty) exec env DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= "$program" "$@" ;;
    offscreen) exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$program" "$@" ;;
    x) exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$x_display" "$program" "$@" ;;
    esac > "$work/out" 2> "$work/err" &
    run=$!
}
finish() {
    local status=0
    wait "$run" || status=$?
    run=
    return "$status"
}

help=$(env -u DISPLAY "$program" --help)
case $help in
"Usage: tesselo /Split FILE"$'\n'"       tesselo /Combine PIECE"$'\n'*) ;;
*) fail "--help printed: $help" ;;
esac
grep -q -- '--version' <<< "$help" || fail "--help does not name --version"
# The usage lines: the help up to its first empty line.
usage="tesselo: no display to open a window on."$'\n'"$(sed '/^$/Q' <<< "$help")"$'\n'"Try 'tesselo --help' for more information."

trim() { sed 's/^ *//; s/ *$//' <<< "$1"; }

while IFS='|' read -r display answer arguments; do
    display=$(trim "$display") answer=$(trim "$answer")
    [ -n "$display" ] || continue
    words=()
    for word in $arguments; do
        case $word in
        FILE) words+=("$work/report.doc") ;;
        PIECE) words+=("$work/report.doc.001.split") ;;
        *) words+=("$word") ;;
        esac
    done
    what="$display display, arguments '$(trim "$arguments")'"
    start "$display" "${words[@]}"
    kind=$answer
    case $answer in
    help | version | usage | ends) ;;
    *)
        kind=window
        caption="^$(sed 's/[.]/\\./g' <<< "$answer")\$"
        if window=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$run" --name "$caption" | head -1); then
            xdotool windowfocus --sync "$window" key Escape
        else
            fail "$what: no window \"$answer\""
            kill "$run" 2> /dev/null || true
        fi
        ;;
    esac
    status=0
    finish || status=$?
    out=$(cat "$work/out") err=$(cat "$work/err")
    case $kind in
    help) [ $status -eq 0 ] && [ "$out" = "$help" ] && [ -z "$err" ] ;;
    version) [ $status -eq 0 ] && [ "$out" = "Tesselo $version" ] && [ -z "$err" ] ;;
    usage) [ $status -eq 2 ] && [ -z "$out" ] && [ "$err" = "$usage" ] ;;
    # Qt may warn on standard error (no runtime folder): only the usage would be wrong there.
    ends | window) [ $status -eq 0 ] && [ -z "$out" ] && ! grep -q Usage <<< "$err" ;;
    esac || fail "$what: ended with $status, printed \"$out\", on standard error \"$err\""
done <<< "$cases"

echo "starts with and without a display: $failures failure(s)"
[ "$failures" -eq 0 ]
