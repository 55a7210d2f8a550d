#!/usr/bin/env bash
# On file systems that share blocks between files (btrfs, XFS with reflink), a split clones its
# pieces from the source and a combine clones them into the output, and both still hash every
# byte: the pieces share the source's blocks, a byte changed in a cloned piece is found, the
# source never changes, and pieces that do not start on a block are copied. Each file system is
# a loop-mounted image made here; without root (mount) or the file system's tools, exits 77.
#   clone.sh BENCH_PROGRAM WORK_FOLDER
set -euo pipefail
bench=$1 work=$2
[ "$(id -u)" -eq 0 ] || { echo "clone: needs root to mount a disk image"; exit 77; }
mnt=$work/disk
cleanup() {
    if mountpoint -q "$mnt"; then umount "$mnt"; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "clone ($fs): $*" >&2; exit 1; }

# Every extent of the file is shared with another file (FIEMAP's shared flag).
all_shared() {
    filefrag -v "$1" | awk '/^ *[0-9]+:/ { n++; if ($0 !~ /shared/) bad++ } END { exit !(n > 0 && bad == 0) }'
}

# A fresh set on the mounted image: $1 bytes of source in pieces of $2 K, split by Tesselo.
split_fresh() {
    rm -rf "$mnt/set"
    mkdir "$mnt/set"
    cat "$work/original" > "$mnt/set/data.bin"
    "$bench" split "$mnt/set/data.bin" "$1"
    cmp "$mnt/set/data.bin" "$work/original" || fail "the split changed its source"
}

run_on() {
    fs=$1
    cleanup
    mkdir -p "$mnt"
    head -c $((9 * 1024 * 1024 + 12345)) /dev/urandom > "$work/original"
    truncate -s 512M "$work/disk.img"
    # A machine that cannot make or mount the image (no loop device) skips the file system.
    case $fs in
        btrfs) mkfs.btrfs -q "$work/disk.img" > /dev/null 2>&1 || { skipped=1; return 0; } ;;
        xfs) mkfs.xfs -q -m reflink=1 "$work/disk.img" || { skipped=1; return 0; } ;;
    esac
    mount -o loop "$work/disk.img" "$mnt" || { skipped=1; return 0; }

    # Pieces on blocks: cloned, so they share the source's blocks; the check file is right.
    split_fresh 1024
    for piece in "$mnt"/set/data.bin.*.split; do all_shared "$piece" || fail "$(basename "$piece") shares no block"; done
    (cd "$mnt/set" && sha256sum -c --strict --quiet data.bin.split.sha256) || fail "the check file is wrong"
    # The source stays beside the set, so that the output shares its blocks with it.
    mv "$mnt/set/data.bin" "$mnt/source.bin"
    "$bench" combine "$mnt/set/data.bin.004.split"
    cmp "$mnt/set/data.bin" "$work/original" || fail "the join is not the source"
    all_shared "$mnt/set/data.bin" || fail "the join copied what it could clone"
    rm "$mnt/source.bin"
    [ "$(ls "$mnt/set")" = data.bin ] || fail "pieces or the check file left: $(ls "$mnt/set")"

    # One byte changed in a cloned piece: the hash, read back from the output, finds it; the
    # output goes back to the pieces before it, under its part file's name and not the final
    # one, and the source keeps its bytes.
    split_fresh 1024
    cp "$mnt"/set/data.bin.00[3-9].split "$mnt/set/data.bin.010.split" "$work/"
    printf '\x5a' | dd of="$mnt/set/data.bin.003.split" bs=1 seek=777 conv=notrunc status=none
    cp "$mnt/set/data.bin.003.split" "$work/data.bin.003.split"
    mv "$mnt/set/data.bin" "$mnt/source.bin"
    if "$bench" combine "$mnt/set/data.bin.001.split" 2> "$work/report"; then fail "a changed piece was joined"; fi
    grep -q "data.bin.003.split is damaged" "$work/report" || fail "not reported: $(cat "$work/report")"
    cmp "$mnt/source.bin" "$work/original" || fail "a changed piece changed the source"
    [ ! -e "$mnt/set/data.bin" ] || fail "a failed join left a file under the final name"
    cmp "$mnt/set/data.bin.split.part" <(head -c $((2 * 1024 * 1024)) "$work/original") ||
        fail "the part file is not pieces 1 and 2"
    for ordinal in 003 004 005 006 007 008 009 010; do
        cmp "$mnt/set/data.bin.$ordinal.split" "$work/data.bin.$ordinal.split" || fail "piece $ordinal changed"
    done
    rm -rf "$mnt/source.bin" "$work"/data.bin.*.split

    # Pieces off the blocks (1001 K): copied where they cannot be cloned, joined all the same;
    # and a set without its check file.
    for size in 1001 1024; do
        split_fresh $size
        rm "$mnt/set/data.bin"
        [ $size = 1024 ] && rm "$mnt/set/data.bin.split.sha256"
        "$bench" combine "$mnt/set/data.bin.002.split"
        cmp "$mnt/set/data.bin" "$work/original" || fail "the join of $size K pieces is not the source"
        [ "$(ls "$mnt/set")" = data.bin ] || fail "left after the join of $size K pieces: $(ls "$mnt/set")"
    done

    # A cloned join writes no data, so its flushes come only once a second, not once per 64 MiB:
    # every flush but the last two (the join's last, and its folder's after the rename to the
    # final name) is at least a second after the one before.
    head -c $((200 * 1024 * 1024)) /dev/urandom > "$work/original"
    split_fresh 1024
    rm "$mnt/set/data.bin" "$mnt/set/data.bin.split.sha256"
    strace -f -qq -ttt -e trace=fsync,fdatasync -o "$work/flushes" "$bench" combine "$mnt/set/data.bin.001.split"
    cmp "$mnt/set/data.bin" "$work/original" || fail "the join of 200 MiB is not the source"
    awk '/ = 0$/ { t[n++] = ($1 ~ /^[0-9]+$/) ? $2 : $1 }
         END { for (i = 1; i < n - 2; i++) if (t[i] - t[i - 1] < 0.95) bad = 1; exit !(n > 0 && !bad) }' \
        "$work/flushes" || fail "a cloned join flushed for its bytes: $(cat "$work/flushes")"
    umount "$mnt"
    echo "clone ($fs): pieces and joins share the source's blocks; every byte checked"
}

ran=0
for fs in btrfs xfs; do
    modprobe "$fs" 2> /dev/null || true
    skipped=1
    if command -v "mkfs.$fs" > /dev/null && grep -qw "$fs" /proc/filesystems; then
        skipped=0
        run_on $fs
    fi
    if [ $skipped = 1 ]; then echo "clone: no $fs here; skipped"; else ran=1; fi
done
[ $ran = 1 ] || exit 77
