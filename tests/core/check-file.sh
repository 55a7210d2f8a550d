#!/usr/bin/env bash
# The check file a split writes is one that GNU sha256sum checks: `sha256sum -c --strict` in the
# pieces' folder passes for a set as the split left it, and fails once a byte of a piece changed.
#   check-file.sh BENCH_PROGRAM WORK_FOLDER
set -euo pipefail
bench=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

head -c $((5 * 1024 * 1024 + 123)) /dev/urandom > data.bin
cp data.bin original
"$bench" split data.bin 1024
ls data.bin.*.split > /dev/null
sha256sum -c --strict data.bin.split.sha256

# One byte changed in the middle piece: sha256sum names it.
printf '\x00' | dd of=data.bin.003.split bs=1 seek=4242 conv=notrunc status=none
if sha256sum -c --strict data.bin.split.sha256 > report 2>&1; then
    echo "sha256sum passed a damaged piece" >&2
    exit 1
fi
grep -qx 'data.bin.003.split: FAILED' report
echo "check-file: sha256sum reads the check file, and finds the damaged piece"
