#!/usr/bin/env bash
# A power cut right after a combine loses nothing: every piece that is gone has its bytes in the
# output, on a real ext4 disk (a loop-mounted image) that is stopped without writing out what
# it holds in memory (EXT4_IOC_SHUTDOWN, no log flush), as when the power goes.
#   power-cut.sh COMBINE_COMMAND... -- WORK_FOLDER
# COMBINE_COMMAND is run with the path of a piece appended. As a control, the same power cut
# must show the loss after `cat pieces > file; rm pieces`, which flushes nothing; where it does
# not, the run could not tell, and exits 77, the skip code, as it does without root (mount).
set -euo pipefail
args=("$@")
for i in "${!args[@]}"; do [ "${args[$i]}" = -- ] && split_at=$i; done
combine=("${args[@]:0:$split_at}")
work=${args[$((split_at + 1))]}
[ "$(id -u)" -eq 0 ] || { echo "power-cut: needs root to mount a disk image"; exit 77; }

mnt=$work/disk
piece=$((4 * 1024 * 1024))
cleanup() {
    if mountpoint -q "$mnt"; then umount "$mnt"; fi
    rm -rf "$work"
}
trap cleanup EXIT

cut_power() {
    python3 -c '
import fcntl, os, struct, sys
EXT4_IOC_SHUTDOWN, EXT4_GOING_FLAGS_NOLOGFLUSH = 0x8004587D, 2
fd = os.open(sys.argv[1], os.O_RDONLY)
fcntl.ioctl(fd, EXT4_IOC_SHUTDOWN, struct.pack("I", EXT4_GOING_FLAGS_NOLOGFLUSH))' "$mnt"
}

# Every piece is either still there as it was, or gone with its bytes in the output (the join's
# part file until it takes the final name); at least one is gone, or the run showed nothing.
# With "whole", as a join of Tesselo leaves it, a file under the final name is the whole join
# and no part file is beside it.
nothing_lost() {
    python3 -c '
import os, sys
disk, originals, size, whole = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:] == ["whole"]
final = os.path.join(disk, "data")
part = final + ".split.part"
output = final if os.path.exists(final) else part
joined = open(output, "rb").read() if os.path.exists(output) else b""
names = sorted(os.listdir(originals))
lost, gone = [], 0
if whole and os.path.exists(final):
    if os.path.exists(part):
        lost.append("the part file is still there beside the output")
    if joined != b"".join(open(os.path.join(originals, name), "rb").read() for name in names):
        lost.append("the output under its final name is not the whole join")
for k, name in enumerate(names):
    original = open(os.path.join(originals, name), "rb").read()
    here = os.path.join(disk, name)
    if os.path.exists(here):
        if open(here, "rb").read() != original:
            lost.append(name + " changed")
    else:
        gone += 1
        if joined[k * size:k * size + len(original)] != original:
            lost.append(name + " is gone and its bytes are not in the output")
print("  %d of %d pieces gone, output of %d bytes" % (gone, len(names), len(joined)))
for problem in lost:
    print("  lost: " + problem)
sys.exit(1 if lost or gone == 0 else 0)' "$mnt" "$work/originals" $piece "$@"
}

# A fresh disk holding a fresh set of $2 bytes in pieces of $1 bytes.
make_disk() {
    cleanup
    piece=$1
    mkdir -p "$mnt" "$work/originals"
    truncate -s 640M "$work/disk.img"
    mkfs.ext4 -q -F "$work/disk.img"
    # The file system's log is written every second, so that it holds the deletes by the time
    # the power goes: without a flush first, they would outlive the bytes of the output.
    mount -o loop,commit=1 "$work/disk.img" "$mnt"
    head -c "$2" /dev/urandom > "$work/source"
    (cd "$work/originals" && split -b "$piece" -d -a 3 --numeric-suffixes=1 --additional-suffix=.split "$work/source" data.)
    cp "$work/originals"/* "$mnt"/
    sync
}

# Joins a fresh set on a fresh disk with the command given, cuts the power and tells whether
# every byte survived; after "whole", the output must also be as a join of Tesselo leaves it.
survives_power_cut() {
    local whole=()
    [ "$1" = whole ] && { whole=(whole); shift; }
    make_disk $((4 * 1024 * 1024)) $((5 * 4 * 1024 * 1024 + 12345))
    "$@" "$mnt/data.003.split"
    sleep 3
    cut_power
    umount "$mnt"
    mount -o loop "$work/disk.img" "$mnt"
    nothing_lost "${whole[@]}"
}

# The same, with the power cut while the combine goes on through a set of many pieces, a little
# over a second (the file system's log) after it removes the first: the join flushes in batches
# of pieces, and removes a batch's pieces only after its flush.
survives_power_cut_midway() {
    make_disk $((256 * 1024)) $((999 * 256 * 1024))
    "$@" "$mnt/data.001.split" &
    local job=$! waited=0
    while [ -e "$mnt/data.001.split" ] && [ $waited -lt 3000 ]; do sleep 0.001; waited=$((waited + 1)); done
    sleep 1.1
    cut_power
    # The combine fails on the stopped disk, if it has not ended by itself.
    kill "$job" 2>/dev/null || true
    wait "$job" 2>/dev/null || true
    umount "$mnt"
    mount -o loop "$work/disk.img" "$mnt"
    nothing_lost whole
}

echo "the combine:"
if ! survives_power_cut whole "${combine[@]}"; then
    echo "power cut: the combine lost data"
    exit 1
fi
echo "the combine, cut off midway:"
if ! survives_power_cut_midway "${combine[@]}"; then
    echo "power cut: the combine cut off midway lost data"
    exit 1
fi
echo "the control, cat pieces > file; rm pieces:"
if survives_power_cut sh -c 'cd "$(dirname "$0")" && cat data.*.split > data && rm data.*.split'; then
    # The system wrote the disk's data out by itself in time (a busy machine does, when its
    # memory fills with data to write): this run could not have shown a loss either way.
    echo "power cut: the control lost nothing, so this run shows nothing; skipped"
    exit 77
fi
echo "power cut: nothing lost"
