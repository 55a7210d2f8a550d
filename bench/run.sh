#!/usr/bin/env bash
# Times Tesselo's split and combine of a 1 GiB file against cp, coreutils split and cat, in
# one hyperfine run, then the same jobs and their peers on each file system (fs, below), and the
# peak memory of both jobs.
#
#   bash bench/run.sh                   the figures of docs/performance.md: the timings, then fs
#   bash bench/run.sh fs                on ext4 (the project's disk) and on btrfs and XFS (loop
#                                       images, made and removed here; root only): per piece size
#                                       (100 MiB, 1440 K and 1001 K of 1 GiB, 1 K of 100 MiB) one
#                                       hyperfine run of cp, cp --reflink=always, openssl dgst
#                                       -sha256, split -b, the durable cat peer and Tesselo's split
#                                       and combines; whether a split's pieces share the source's
#                                       extents; the peak memory at 64 MiB, 4 GiB and 256,000 pieces
#   bash bench/run.sh readback          on btrfs and XFS (root only): the split and the combine
#                                       with the tree's read-back of cloned ranges, beside builds
#                                       that read back every range on the copy's thread or every
#                                       range on the hash thread, and openssl dgst -sha256
#   bash bench/run.sh blocks SIZE...    split and combine built with each CopyBlockSize
#                                       (in bytes), side by side with cp in one hyperfine run
#   bash bench/run.sh terminal          tesselo split and combine in a terminal, side by side
#                                       with the dialogs' jobs, with and without progress line
#   bash bench/run.sh kernels           the recovery arithmetic's region multiply-accumulate on one
#                                       core: each version of Tesselo's (portable, SSSE3, AVX2)
#                                       beside gf-complete's, on the same data (SECONDS_PER_ROW,
#                                       default 1, the seconds of runs per row)
#   bash bench/run.sh durable           the combine of a set with its check file beside its
#                                       durable peer (cat pieces > f, sync f, rm pieces), for
#                                       pieces of 100 MiB and of 1440 K, one hyperfine run each;
#                                       BEFORE=DRIVER adds the combine of another build's driver,
#                                       ROUNDS=N runs the commands interleaved, N rounds
#   bash bench/run.sh check             the cost of the check file: the split (which writes it)
#                                       beside cp and openssl dgst -sha256, and the combine of a
#                                       set with its check file beside the same set without it
#
# Runs are warm-cache: nothing is dropped from the page cache. Every prepare step removes the
# outputs of the run before and then calls sync, which writes dirty pages back but keeps them
# cached, so that no run pays for the write-back of another. RUNS (default 15) and WARMUP
# (default 2) set the number of timed and untimed runs of each command (fs: see fs_mode), and
# SOURCE_MIB (default 1024) the size of the source. The data lives in build/linux/bench-data, the
# loop images in build/linux/bench-fs; both are deleted at the end, also when the run fails or is
# interrupted; the hyperfine exports stay in build/linux/bench-results. The builds that differ
# from the tree's (blocks, readback, the combine without its flushes) are this same source tree
# configured with other values of the options of src/CMakeLists.txt, each in a folder of its own
# under build/linux/bench-variants. bench/report.py prints the tables.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/linux
bench=$build/bench/TesseloBench
data=$build/bench-data
results=$build/bench-results
images=$build/bench-fs
runs=${RUNS:-15}
warmup=${WARMUP:-2}
source_mib=${SOURCE_MIB:-1024}
piece_k=102400  # 100 MiB pieces, the size coreutils split is given as -b 100M

cleanup() {
    cd /
    if [ -d "$images" ]; then
        release_image btrfs
        release_image xfs
    fi
    rm -rf "$data" "$images"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

report() {
    python3 "$root/bench/report.py" "$@"
}

# Stops before any build when a tool that the runs call is missing.
require_tools() {
    local tool
    for tool in hyperfine /usr/bin/time openssl filefrag script numfmt python3; do
        command -v "$tool" > /dev/null ||
            { echo "run.sh: $tool is missing (bash scripts/setup.sh installs it)" >&2; exit 1; }
    done
}

# Builds the driver of this tree, and the other targets named (the Linux preset, configured
# when it is not yet).
build_bench() {
    cd "$root"
    [ -f "$build/build.ninja" ] || cmake --preset linux
    cmake --build --preset linux --target TesseloBench "$@"
}

# Builds the driver in build/linux/bench-variants/NAME from this same source tree, configured
# with the cache options given (-DNAME=VALUE, src/CMakeLists.txt); prints the driver's path.
variant_driver() {
    local tree=$build/bench-variants/$1
    shift
    cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" > /dev/null
    cmake --build "$tree" --target TesseloBench > /dev/null
    echo "$tree/bench/TesseloBench"
}

# A fresh data folder with a source of SOURCE_MIB MiB of random bytes, written back to the disk.
make_source() {
    rm -rf "$data"
    mkdir -p "$data" "$results"
    head -c "${source_mib}M" /dev/urandom > "$data/src.bin"
    sync
}

describe_machine() {
    echo "cores: $(nproc), file system of the data: $(df --output=fstype "$data" | tail -1)," \
         "kernel $(uname -r), $(cp --version | head -1), $(hyperfine --version)"
}

# Prepare steps shared by the modes that work in $data.
prep_cp='rm -f cp.out; sync'
prep_split='rm -f src.bin.*.split; sync'
# Plain consecutive 100 MiB slices named join.bin.001.split ..., as Tesselo's split names them.
prep_combine='rm -rf join; mkdir join; split -b 100M --numeric-suffixes=1 -a 3 --additional-suffix=.split src.bin join/join.bin.; sync'
# The combine's fair peer: as durable as it, since its output is on the disk before the pieces go.
cat_synced='cat join/*.split > join/join.bin && sync join/join.bin && rm join/*.split'

timings() {
    local unflushed
    unflushed=$(variant_driver unflushed -DTESSELO_FLUSH_FILES=OFF)
    make_source
    cd "$data"
    # The pieces cat joins, made once: cat only reads them.
    mkdir cat-in
    split -b 100M src.bin cat-in/piece.
    sync
    describe_machine
    echo "CopyBlockSize: $("$bench" block-size) bytes"
    hyperfine --style basic --warmup "$warmup" --runs "$runs" \
        --export-json "$results/timings.json" --export-markdown "$results/timings.md" \
        -n 'cp' --prepare "$prep_cp" 'cp src.bin cp.out' \
        -n 'dd bs=1M (read/write loop)' --prepare "$prep_cp" 'dd if=src.bin of=cp.out bs=1M status=none' \
        -n 'read/write 1 MiB, page-aligned' --prepare "$prep_cp" "$bench copy src.bin cp.out 1048576 0" \
        -n 'read/write 1 MiB, page + 16' --prepare "$prep_cp" "$bench copy src.bin cp.out 1048576 16" \
        -n 'Tesselo split' --prepare "$prep_split" "$bench split src.bin $piece_k" \
        -n 'split -b 100M' --prepare 'rm -rf split-out; mkdir split-out; sync' 'split -b 100M src.bin split-out/piece.' \
        -n 'Tesselo combine' --prepare "$prep_combine" "$bench combine join/join.bin.001.split" \
        -n 'cat pieces > file, sync file, rm pieces' --prepare "$prep_combine" "$cat_synced" \
        -n 'Tesselo combine, not flushed' --prepare "$prep_combine" "$unflushed combine join/join.bin.001.split" \
        -n 'cat pieces > file' --prepare 'rm -f cat.out; sync' 'cat cat-in/piece.* > cat.out' \
        -n 'cat pieces > file, rm pieces' --prepare "$prep_combine" 'cat join/*.split > join/join.bin && rm join/*.split' \
        -n 'rm pieces' --prepare "$prep_combine" 'rm join/*.split' \
        -n 'split, cat, rm pieces' --prepare 'rm -rf sc; mkdir sc; sync' 'split -b 100M src.bin sc/piece. && cat sc/piece.* > sc/joined && rm sc/piece.*'
    echo
    report ratios "$results/timings.json" | tee "$results/ratios.md"
    report timings "$results/timings.json"
}

# Peak resident memory (GNU time %M, KiB) of a split and of the combine of its pieces: a 64 MiB
# and a 4 GiB file in 10 MiB pieces, and MANY_PIECES (default 256000) pieces of 1 K.
peak_memory() {
    local many=${MANY_PIECES:-256000}
    rm -rf "$data/mem"
    mkdir -p "$data/mem"
    cd "$data/mem"
    head -c 64M /dev/urandom > small.bin
    truncate -s 4G large.bin  # sparse: reads as zeros without touching the disk
    head -c "${many}K" /dev/urandom > many.bin
    cp small.bin small.ref
    cp many.bin many.ref
    local name label piece_k pieces
    for name in small large many; do
        case $name in
            small) label='64 MiB, random bytes' piece_k=10240 ;;
            large) label='4 GiB, sparse (zeros)' piece_k=10240 ;;
            many) label="$(numfmt --to=iec-i --suffix=B $((many * 1024))), random, 1 K pieces" piece_k=1 ;;
        esac
        /usr/bin/time -f %M -o split.rss "$bench" split $name.bin $piece_k
        pieces=$(find . -name "$name.bin.*.split" | wc -l)
        rm $name.bin
        /usr/bin/time -f %M -o combine.rss "$bench" combine $name.bin.001.split
        printf '%s\t%s\t%s\t%s\n' "$label" "$pieces" "$(tail -1 split.rss)" "$(tail -1 combine.rss)" >> rows.tsv
    done
    /usr/bin/time -f %M -o idle.rss "$bench" block-size > /dev/null
    echo
    report memory rows.tsv "$(tail -1 idle.rss)"
    cmp small.bin small.ref  # the round trips gave back the same bytes
    cmp many.bin many.ref
    [ "$(stat -c %s large.bin)" = 4294967296 ]
    cd "$data"
    rm -rf mem
}

# Builds the driver once per CopyBlockSize, each in a build folder of its own.
blocks() {
    [ $# -gt 0 ] || { echo "usage: bash bench/run.sh blocks SIZE..." >&2; exit 2; }
    local args=() size driver
    for size in "$@"; do
        driver=$(variant_driver "block-$size" "-DTESSELO_COPY_BLOCK_SIZE=$size")
        [ "$("$driver" block-size)" = "$size" ] || { echo "block size $size not taken" >&2; exit 1; }
        args+=(-n "split, block $size" --prepare "$prep_split" "$driver split src.bin $piece_k")
        args+=(-n "combine, block $size" --prepare "$prep_combine" "$driver combine join/join.bin.001.split")
    done
    make_source
    cd "$data"
    describe_machine
    hyperfine --style basic --warmup "$warmup" --runs "$runs" \
        --export-json "$results/blocks.json" --export-markdown "$results/blocks.md" \
        -n 'cp' --prepare "$prep_cp" 'cp src.bin cp.out' \
        -n 'dd bs=1M (read/write loop)' --prepare "$prep_cp" 'dd if=src.bin of=cp.out bs=1M status=none' \
        -n 'cat pieces > file, sync file, rm pieces' --prepare "$prep_combine" "$cat_synced" \
        "${args[@]}"
    echo
    report ratios "$results/blocks.json" | tee "$results/blocks-ratios.md"
}

# The terminal commands against the jobs the dialogs run (the driver: the same core calls, no
# window), on the same data in one hyperfine run; inside a pseudo-terminal (script) with and
# without the progress line, which shows what drawing it costs.
terminal() {
    local program=$build/src/tesselo
    build_bench tesselo
    make_source
    cd "$data"
    describe_machine
    local prep='rm -f src.bin.*.split src.bin.split.sha256; sync'
    local in_pty="script -qec"
    hyperfine --style basic --warmup "$warmup" --runs "$runs" \
        --export-json "$results/terminal.json" --export-markdown "$results/terminal.md" \
        -n 'cp' --prepare "$prep_cp" 'cp src.bin cp.out' \
        -n 'split: the dialog job' --prepare "$prep" "$bench split src.bin $piece_k" \
        -n 'tesselo split -q' --prepare "$prep" "$program split -q -s 100M src.bin" \
        -n 'tesselo split -q, in a pty' --prepare "$prep" "$in_pty '$program split -q -s 100M src.bin' /dev/null" \
        -n 'tesselo split, progress in a pty' --prepare "$prep" "$in_pty '$program split -s 100M src.bin' /dev/null" \
        -n 'combine: the dialog job' --prepare "$prep_combine" "$bench combine join/join.bin.001.split" \
        -n 'tesselo combine -q' --prepare "$prep_combine" "$program combine -q join/join.bin.001.split" \
        -n 'tesselo combine -q, in a pty' --prepare "$prep_combine" \
        "$in_pty '$program combine -q join/join.bin.001.split' /dev/null" \
        -n 'tesselo combine, progress in a pty' --prepare "$prep_combine" \
        "$in_pty '$program combine join/join.bin.001.split' /dev/null"
    echo
    report ratios "$results/terminal.json" | tee "$results/terminal-ratios.md"
    report terminal "$results/terminal.json"
}

# The check file's cost, in one hyperfine run: the split hashes every byte on a second thread
# while it copies, and the combine hashes every piece as it copies it.
check() {
    build_bench
    make_source
    cd "$data"
    # The set the combines join, with its check file, made once and copied before each run.
    mkdir made
    cp src.bin made/set.bin
    "$bench" split made/set.bin "$piece_k"
    rm made/set.bin
    sync
    describe_machine
    local prep_set='rm -rf join; cp -r made join; sync'
    hyperfine --style basic --warmup "$warmup" --runs "$runs" \
        --export-json "$results/check.json" --export-markdown "$results/check.md" \
        -n 'cp' --prepare 'rm -f cp.out; sync' 'cp src.bin cp.out' \
        -n 'openssl dgst -sha256' --prepare 'sync' 'openssl dgst -sha256 src.bin' \
        -n 'Tesselo split, with its check file' --prepare 'rm -f src.bin.*; sync' "$bench split src.bin $piece_k" \
        -n 'Tesselo combine, with the check file' --prepare "$prep_set" "$bench combine join/set.bin.001.split" \
        -n 'Tesselo combine, without it' --prepare "$prep_set; rm join/set.bin.split.sha256" \
        "$bench combine join/set.bin.001.split"
    echo
    report ratios "$results/check.json" | tee "$results/check-ratios.md"
    report check "$results/check.json"
}

# The file systems side by side (bash bench/run.sh fs). Every command of a run works in the
# folder of its file system: src.bin is the source, made/ the set the combines join (cut once by
# Tesselo's split, with its check file), and out/ takes whatever a command writes; each prepare
# step empties out/ and syncs that file system, so every run starts from the same state.
#
# The combine's durable peer there: the pieces in the order of their ordinals (001 ... 999, 1000,
# ...), through xargs, since 102,400 names are more than one command line takes. Its name is the
# one bench/report.py looks for.
fs_cat_synced='printf "%s\0" out/join/*.split | sort -zV | xargs -0 cat > out/join/set.bin && sync out/join/set.bin && printf "%s\0" out/join/*.split | xargs -0 rm'

# Unmounts the image of the file system named, detaches its loop device and deletes it; what is
# not there is let be.
release_image() {
    local image=$images/$1.img dir=$images/$1 loop
    if mountpoint -q "$dir"; then umount "$dir" || umount -l "$dir"; fi
    if [ -e "$image" ]; then
        for loop in $(losetup -n -O NAME -j "$image"); do losetup -d "$loop" || true; done
        rm -f "$image"
    fi
}

# Why the file system named cannot be made here, if it cannot.
image_refused() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "$1: skipped: making and mounting a loop image needs root"
    elif ! command -v "mkfs.$1" > /dev/null; then
        echo "$1: skipped: mkfs.$1 is missing (bash scripts/setup.sh installs it)"
    elif ! grep -qw "$1" /proc/filesystems && ! modprobe "$1" 2> /dev/null; then
        echo "$1: skipped: this kernel has no $1"
    fi
}

# Makes a file system (btrfs, or xfs with reflink) of SIZE MiB in an image file under $images,
# on a loop device with direct I/O (its flushes reach the disk, its pages are cached once, as on
# a disk of its own), and mounts it at $images/NAME.
mount_image() {
    local fs=$1 size_mib=$2 image=$images/$1.img dir=$images/$1 loop
    release_image "$fs"  # what a run that was killed outright left behind
    mkdir -p "$dir"
    truncate -s "${size_mib}M" "$image"
    case $fs in
        btrfs) mkfs.btrfs -q "$image" > /dev/null ;;
        xfs) mkfs.xfs -q -m reflink=1 "$image" ;;
    esac
    loop=$(losetup --find --show --direct-io=on "$image")
    mount "$loop" "$dir"
}

# Cuts src.bin of the current folder into made/, in pieces of PIECE_K K with the check file: the
# set that the combines of a run join.
make_set() {
    rm -rf made out
    mkdir made out
    ln src.bin made/set.bin
    "$bench" split made/set.bin "$1"
    rm made/set.bin
    sync -f .
}

# One hyperfine run on the file system of the current folder, for pieces of PIECE_K K: the peers
# and Tesselo's jobs side by side. Exports NAME-PIECE_KK.json to the results and adds it to the
# list of runs that the summary reads.
fs_run() {
    local name=$1 piece_k=$2 runs=$3 warmup=$4
    local json=$results/fs-$name-${piece_k}K.json started=$SECONDS
    local clean='rm -rf out; mkdir out; sync -f .'
    local set="$clean; cp -r --reflink=never made out/join; sync -f ."
    make_set "$piece_k"
    local reflink=()
    if cp --reflink=always src.bin out/probe 2> /dev/null; then
        reflink=(-n 'cp --reflink=always' --prepare "$clean" 'cp --reflink=always src.bin out/cp.out')
    fi
    echo
    echo "== $name, $(stat -c %s src.bin | numfmt --to=iec-i)B in pieces of $piece_k K:" \
         "$(find made -name '*.split' | wc -l) pieces, $runs runs, $warmup warmup"
    hyperfine --style basic --warmup "$warmup" --runs "$runs" --export-json "$json" \
        -n 'cp' --prepare "$clean" 'cp src.bin out/cp.out' \
        "${reflink[@]}" \
        -n 'openssl dgst -sha256' --prepare "$clean" 'openssl dgst -sha256 src.bin' \
        -n 'split -b' --prepare "$clean" "split -b ${piece_k}K src.bin out/piece." \
        -n 'Tesselo split, with its check file' --prepare "$clean; ln src.bin out/src.bin" \
        "$bench split out/src.bin $piece_k" \
        -n 'Tesselo combine, with the check file' --prepare "$set" "$bench combine out/join/set.bin.001.split" \
        -n 'Tesselo combine, without it' --prepare "$set; rm out/join/set.bin.split.sha256" \
        "$bench combine out/join/set.bin.001.split" \
        -n 'cat pieces > f, sync f, rm pieces' --prepare "$set" "$fs_cat_synced"
    cmp src.bin out/join/set.bin  # the durable peer, run last, joined the pieces in order
    rm -rf made out
    echo
    echo "$name, pieces of $piece_k K:" >> "$results/fs-tables.md"
    report fs-run "$json" | tee -a "$results/fs-tables.md"
    echo >> "$results/fs-tables.md"
    echo "$name $piece_k $json" >> "$results/fs-runs.txt"
    echo "($name, $piece_k K pieces: $((SECONDS - started)) s with the prepare steps)"
}

# Whether the pieces of a split share the source's extents: piece 2 of a split into 1440 K
# pieces against the source's blocks from 1440 K on, and, as the check's control, a copy made
# with cp --reflink=always where it works.
fs_sharing() {
    local name=$1 piece_k=1440
    rm -rf out
    mkdir out
    ln src.bin out/src.bin
    "$bench" split out/src.bin $piece_k
    sync -f .
    echo "$name: pieces of a split: $(report sharing src.bin out/src.bin.002.split $((piece_k * 1024)))" |
        tee -a "$results/fs-sharing.md"
    if cp --reflink=always src.bin out/clone 2> /dev/null; then
        sync -f .
        echo "$name: the control, cp --reflink=always: $(report sharing src.bin out/clone 0)" |
            tee -a "$results/fs-sharing.md"
    fi
    rm -rf out
}

# The peers and Tesselo's jobs on each file system of FILESYSTEMS (default "disk btrfs xfs";
# disk is build/linux/bench-data), then the peak memory. RUNS (default 5) and WARMUP (default
# 1) are the runs of the 1 GiB sizes, RUNS_1K (default 3) and WARMUP_1K (default 0) those of the
# 1 K pieces. SOURCE_MIB (default 1024) and SMALL_MIB (default 100) set the sources' sizes and
# MANY_PIECES (default 256000) the memory's many pieces: smaller ones try the harness out fast.
fs_mode() {
    local small_mib=${SMALL_MIB:-100} fs dir name piece_k started=$SECONDS
    build_bench
    rm -rf "$data"
    mkdir -p "$data" "$results"
    rm -f "$results"/fs-*
    describe_machine
    for fs in ${FILESYSTEMS:-disk btrfs xfs}; do
        if [ "$fs" = disk ]; then
            dir=$data/fs
            mkdir -p "$dir"
        else
            local refused
            refused=$(image_refused "$fs")
            if [ -n "$refused" ]; then
                echo "$refused" | tee -a "$results/fs-sharing.md"
                continue
            fi
            # The source, the set, and at most a split's or a combine's output at a time.
            mount_image "$fs" $((5 * source_mib + 1024))
            dir=$images/$fs
        fi
        cd "$dir"
        name=$(findmnt -no FSTYPE -T .)
        echo
        echo "==== $name ($dir): $(findmnt -no SOURCE,OPTIONS -T .)"
        head -c "${source_mib}M" /dev/urandom > src.bin
        sync -f .
        for piece_k in 102400 1440 1001; do
            fs_run "$name" $piece_k "${RUNS:-5}" "${WARMUP:-1}"
        done
        fs_sharing "$name"
        truncate -s "${small_mib}M" src.bin
        fs_run "$name" 1 "${RUNS_1K:-3}" "${WARMUP_1K:-0}"
        cd "$root"
        if [ "$fs" = disk ]; then rm -rf "$dir"; else release_image "$fs"; fi
    done
    echo
    report fs-summary "$results/fs-runs.txt" | tee "$results/fs-summary.md"
    echo
    cat "$results/fs-sharing.md"
    local timed=$SECONDS
    peak_memory | tee "$results/fs-memory.md"
    echo "(the timings took $((timed - started)) s, the peak memory $((SECONDS - timed)) s)"
}

# Where a cloned range is read back for its hash (bash bench/run.sh readback), on btrfs and XFS:
# the tree as it is (a range of up to HandOverRange read back by the hash thread, a longer one
# by the copy a block at a time), beside the two builds that read back every range the one way
# (HandOverRange 0) or the other (HandOverRange the 64 MiB of a clone step, so every range), for
# pieces of 1440 K and of 100 MiB; one hyperfine run per file system and piece size, so the
# ratios come from the same minutes.
readback_mode() {
    local copying threaded fs piece_k
    build_bench
    copying=$(variant_driver readback-copying -DTESSELO_HAND_OVER_RANGE=0)
    threaded=$(variant_driver readback-threaded -DTESSELO_HAND_OVER_RANGE=$((64 * 1024 * 1024)))
    mkdir -p "$results"
    rm -f "$results"/readback*
    for fs in ${FILESYSTEMS:-btrfs xfs}; do
        local refused
        refused=$(image_refused "$fs")
        if [ -n "$refused" ]; then
            echo "$refused"
            continue
        fi
        mount_image "$fs" $((3 * source_mib + 1024))
        cd "$images/$fs"
        head -c "${source_mib}M" /dev/urandom > src.bin
        sync -f .
        for piece_k in 1440 102400; do
            local clean='rm -rf out; mkdir out; sync -f .' set json=$results/readback-$fs-${piece_k}K.json
            make_set "$piece_k"
            set="$clean; cp -r --reflink=never made out/join; sync -f ."
            echo
            echo "== $fs, pieces of $piece_k K, ${RUNS:-5} runs"
            hyperfine --style basic --warmup "${WARMUP:-1}" --runs "${RUNS:-5}" --export-json "$json" \
                -n 'openssl dgst -sha256' --prepare "$clean" 'openssl dgst -sha256 src.bin' \
                -n 'split, as built' --prepare "$clean; ln src.bin out/src.bin" "$bench split out/src.bin $piece_k" \
                -n 'split, read back by the copy' --prepare "$clean; ln src.bin out/src.bin" "$copying split out/src.bin $piece_k" \
                -n 'split, read back by the hash thread' --prepare "$clean; ln src.bin out/src.bin" "$threaded split out/src.bin $piece_k" \
                -n 'combine, as built' --prepare "$set" "$bench combine out/join/set.bin.001.split" \
                -n 'combine, read back by the copy' --prepare "$set" "$copying combine out/join/set.bin.001.split" \
                -n 'combine, read back by the hash thread' --prepare "$set" "$threaded combine out/join/set.bin.001.split"
            printf '\nreadback-%s-%sK.json:\n\n' "$fs" "$piece_k" | tee -a "$results/readback.md"
            report ratios "$json" 'openssl dgst -sha256' dgst | tee -a "$results/readback.md"
            rm -rf made out
        done
        cd "$root"
        release_image "$fs"
    done
}

# The region multiply's versions and gf-complete's, side by side in one program.
kernels() {
    build_bench RegionBench
    mkdir -p "$results"
    echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), kernel $(uname -r)," \
         "gf-complete $(dpkg-query -W -f '${Version}' libgf-complete-dev 2> /dev/null || echo '(version unknown)')"
    "$build/bench/RegionBench" "${SECONDS_PER_ROW:-1}" | tee "$results/kernels.md"
}

# The proven join against the durable peer on the disk of the data (bash bench/run.sh durable):
# the combine of a SOURCE_MIB set cut by Tesselo's split, with its check file, beside cat pieces >
# f, sync f, rm pieces, in one hyperfine run per piece size. BEFORE, when set, is the driver of
# another build (another commit's build/linux/bench/TesseloBench), run on the same sets. With
# ROUNDS set, the commands are run interleaved instead: ROUNDS rounds (after WARMUP untimed ones)
# of one run of each command, in an order that turns by one each round, so that a busy minute of
# a shared machine falls on every command alike; the report takes the rounds together.
durable_mode() {
    local piece_k json before=() rounds=${ROUNDS:-}
    build_bench
    make_source
    rm -f "$results"/durable*
    cd "$data"
    describe_machine
    echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
    for piece_k in 102400 1440; do
        local clean='rm -rf out; mkdir out; sync -f .' set
        set="$clean; cp -r --reflink=never made out/join; sync -f ."
        json=$results/durable-${piece_k}K.json
        make_set "$piece_k"
        if [ -n "${BEFORE:-}" ]; then
            before=(-n 'Tesselo combine, with the check file, BEFORE' --prepare "$set"
                "$BEFORE combine out/join/set.bin.001.split")
        fi
        local commands=(
            -n 'Tesselo combine, with the check file' --prepare "$set" "$bench combine out/join/set.bin.001.split"
            -n 'cat pieces > f, sync f, rm pieces' --prepare "$set" "$fs_cat_synced"
            "${before[@]}")
        echo
        local how="$runs runs"
        [ -n "$rounds" ] && how="$rounds interleaved rounds"
        echo "== pieces of $piece_k K: $(find made -name '*.split' | wc -l) pieces, $how, $warmup warmup"
        if [ -n "$rounds" ]; then
            durable_rounds "$json" "$rounds" "${commands[@]}"
        else
            hyperfine --style basic --warmup "$warmup" --runs "$runs" --export-json "$json" "${commands[@]}"
        fi
        cmp src.bin out/join/set.bin
        rm -rf made out
        echo
        echo "pieces of $piece_k K${rounds:+, $rounds interleaved rounds}:" | tee -a "$results/durable.md"
        report durable "$json"* | tee -a "$results/durable.md"
        echo | tee -a "$results/durable.md"
    done
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$results/durable.md"
}

# Runs the hyperfine commands given (each -n NAME --prepare STEP COMMAND) once each in ROUNDS
# rounds, after WARMUP rounds that are not kept, each round starting one command later than the
# one before; the rounds' exports are JSON.1, JSON.2, ...
durable_rounds() {
    local json=$1 rounds=$2 round turn
    shift 2
    local count=$(($# / 5)) order
    for ((round = 1 - warmup; round <= rounds; round++)); do
        order=()
        for ((turn = 0; turn < count; turn++)); do
            local at=$((((round + warmup + turn) % count) * 5 + 1))
            order+=("${@:at:5}")
        done
        local export=()
        [ "$round" -ge 1 ] && export=(--export-json "$json.$round")
        hyperfine --style basic --runs 1 "${export[@]}" "${order[@]}" > /dev/null
        echo "round $round of $rounds done, load average $(cut -d' ' -f1 /proc/loadavg)"
    done
}

require_tools
case ${1:-} in
    kernels) kernels ;;
    check) check ;;
    blocks) shift; blocks "$@" ;;
    terminal) terminal ;;
    fs) fs_mode ;;
    readback) readback_mode ;;
    durable) durable_mode ;;
    '')
        build_bench
        timings
        fs_mode
        ;;
    *) echo "usage: bash bench/run.sh [fs | readback | durable | blocks SIZE... | terminal | check | kernels]" >&2; exit 2 ;;
esac
