#!/usr/bin/env bash
# Makes (setup) or removes (cleanup) pieces that the program may not open, for the combine
# failures of the dialog tests. Each is immutable (chattr +i): no one may open it for writing,
# not even root, who is not stopped by file modes (nor, under Wine, by the read-only attribute).
#   DIR/second/data.002.split  ("two")  a set that fails at its second piece
#   DIR/first/data.001.split   ("one")  a set that fails at its first piece
# The folders themselves stay writable: the tests put the other pieces beside them.
set -euo pipefail
action=$1 dir=$2

cleanup() {
    if [ -d "$dir" ]; then chattr -R -i "$dir" 2>/dev/null || true; fi
    rm -rf "$dir"
}

case $action in
setup)
    cleanup
    mkdir -p "$dir/second" "$dir/first"
    printf 'two' >"$dir/second/data.002.split"
    printf 'one' >"$dir/first/data.001.split"
    chattr +i "$dir/second/data.002.split" "$dir/first/data.001.split"
    ;;
cleanup) cleanup ;;
*) echo "usage: $0 setup|cleanup DIR" >&2; exit 2 ;;
esac
