#!/usr/bin/env bash
# Makes (setup) or removes (cleanup) the dialog tests' full disk: a 64 KiB tmpfs at DIR, so that
# a join runs out of room for real. It is theirs alone: the core tests' full disk
# (tests/fixtures/special-files.sh) is filled by tests that may run at the same time.
set -euo pipefail
action=$1 dir=$2

cleanup() {
    if mountpoint -q "$dir" 2>/dev/null; then umount "$dir"; fi
    rm -rf "$dir"
}

case $action in
setup)
    cleanup
    mkdir -p "$dir"
    mount -t tmpfs -o size=64k tmpfs "$dir"
    ;;
cleanup) cleanup ;;
*) echo "usage: $0 setup|cleanup DIR" >&2; exit 2 ;;
esac
