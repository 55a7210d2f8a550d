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
#   bash bench/run.sh check             the cost of the check file: the split (which writes it)
#                                       beside cp and openssl dgst -sha256, and the combine of a
#                                       set with its check file beside the same set without it
#
# Runs are warm-cache: nothing is dropped from the page cache. Every prepare step removes the
# outputs of the run before and then calls sync, which writes dirty pages back but keeps them
# cached, so that no run pays for the write-back of another. RUNS (default 15) and WARMUP
# (default 2) set the number of timed and untimed runs of each command (fs: see fs_mode). The
# data lives in build/linux/bench-data, the loop images in build/linux/bench-fs; both are deleted
# at the end, also when the run fails or is interrupted; the hyperfine exports stay in
# build/linux/bench-results.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/linux
data=$build/bench-data
results=$build/bench-results
runs=${RUNS:-15}
warmup=${WARMUP:-2}
piece_k=102400  # 100 MiB pieces, the size coreutils split is given as -b 100M

images=$build/bench-fs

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

# Builds the driver of this tree (the Linux preset, configured when it is not yet).
build_bench() {
    cd "$root"
    [ -f "$build/build.ninja" ] || cmake --preset linux
    cmake --build --preset linux --target TesseloBench
}

# A fresh data folder with a 1 GiB source of random bytes, written back to the disk.
make_source() {
    rm -rf "$data"
    mkdir -p "$data" "$results"
    head -c 1G /dev/urandom > "$data/src.bin"
    sync
}

describe_machine() {
    echo "cores: $(nproc), file system of the data: $(df --output=fstype "$data" | tail -1)," \
         "kernel $(uname -r), $(cp --version | head -1), $(hyperfine --version)"
}

# Prints the hyperfine JSON export as a table, with each command's median and fastest run also
# as ratios to those of cp, or of the reference command given (the mean is shown but not
# compared: a few slow runs move it most).
print_ratios() {  # JSON [REFERENCE COMMAND [ITS SHORT NAME]]
    python3 - "$1" "${2:-cp}" "${3:-cp}" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
ref, name = next(r for r in results if r["command"] == sys.argv[2]), sys.argv[3]
print(f"| command                        |  mean ± σ (s) | median (s) | min (s) | {f'x {name} (median)':>13} | {f'x {name} (min)':>10} |")
print("|--------------------------------|--------------:|-----------:|--------:|--------------:|-----------:|")
for r in results:
    print(f"| {r['command']:<30} | {r['mean']:.3f} ± {r['stddev'] or 0:.3f} | {r['median']:>10.3f} | {r['min']:>7.3f} "
          f"| {r['median'] / ref['median']:>13.2f} | {r['min'] / ref['min']:>10.2f} |")
EOF
}

# Prepare steps shared by both modes (run in $data).
prep_cp='rm -f cp.out; sync'
prep_split='rm -f src.bin.*.split; sync'
# Plain consecutive 100 MiB slices named join.bin.001.split ..., as Tesselo's split names them.
prep_combine='rm -rf join; mkdir join; split -b 100M --numeric-suffixes=1 -a 3 --additional-suffix=.split src.bin join/join.bin.; sync'
# The combine's fair peer: as durable as it, since its output is on the disk before the pieces go.
durable_cat='cat join/*.split > join/join.bin && sync join/join.bin && rm join/*.split'

timings() {
    local bench=$build/bench/TesseloBench unflushed
    unflushed=$(unflushed_driver)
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
        -n 'cat pieces > file, sync file, rm pieces' --prepare "$prep_combine" "$durable_cat" \
        -n 'Tesselo combine, not flushed' --prepare "$prep_combine" "$unflushed combine join/join.bin.001.split" \
        -n 'cat pieces > file' --prepare 'rm -f cat.out; sync' 'cat cat-in/piece.* > cat.out' \
        -n 'cat pieces > file, rm pieces' --prepare "$prep_combine" 'cat join/*.split > join/join.bin && rm join/*.split' \
        -n 'rm pieces' --prepare "$prep_combine" 'rm join/*.split' \
        -n 'split, cat, rm pieces' --prepare 'rm -rf sc; mkdir sc; sync' 'split -b 100M src.bin sc/piece. && cat sc/piece.* > sc/joined && rm sc/piece.*'
    echo
    print_ratios "$results/timings.json" | tee "$results/ratios.md"
    # The combine against its durable peer, and what its flushes cost, medians of the same run.
    python3 - "$results/timings.json" <<'EOF'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
combine = r["Tesselo combine"]
print(f"\ncombine (medians): {combine:.3f} s, x{combine / r['cat pieces > file, sync file, rm pieces']:.2f} its durable peer"
      f" (cat pieces > file, sync file, rm pieces); not flushed {r['Tesselo combine, not flushed']:.3f} s,"
      f" so the flushes cost x{combine / r['Tesselo combine, not flushed']:.2f}")
EOF
    # Tesselo's round trip against coreutils' one, medians from the same run.
    python3 - "$results/timings.json" <<'EOF'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
ours = r["Tesselo split"] + r["Tesselo combine"]
theirs = r["split, cat, rm pieces"]
print(f"\nround trip (medians): Tesselo split + combine {ours:.3f} s, split, cat, rm pieces {theirs:.3f} s,"
      f" ratio {ours / theirs:.2f}")
EOF
}

# Peak resident memory (GNU time %M, KiB) of a split and of the combine of its pieces: a 64 MiB
# and a 4 GiB file in 10 MiB pieces, and MANY_PIECES (default 256000) pieces of 1 K.
peak_memory() {
    local bench=$build/bench/TesseloBench many=${MANY_PIECES:-256000}
    rm -rf "$data/mem"
    mkdir -p "$data/mem"
    cd "$data/mem"
    head -c 64M /dev/urandom > small.bin
    truncate -s 4G large.bin  # sparse: reads as zeros without touching the disk
    head -c "${many}K" /dev/urandom > many.bin
    cp small.bin small.ref
    cp many.bin many.ref
    echo
    echo "| source                       | pieces | split peak RSS (KiB) | combine peak RSS (KiB) |"
    echo "|------------------------------|-------:|---------------------:|-----------------------:|"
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
        printf '| %-28s | %6s | %20s | %22s |\n' "$label" "$pieces" "$(tail -1 split.rss)" "$(tail -1 combine.rss)"
    done
    /usr/bin/time -f %M -o idle.rss "$bench" block-size >/dev/null
    echo
    echo "target: under 16 MiB (16384 KiB) in every row; the driver itself, opening no file:" \
         "$(tail -1 idle.rss) KiB"
    cmp small.bin small.ref  # the round trips gave back the same bytes
    cmp many.bin many.ref
    [ "$(stat -c %s large.bin)" = 4294967296 ]
    cd "$data"
    rm -rf mem
}

# Builds the driver from a copy of this tree under build/linux/bench-variants/NAME in which
# FILE is changed by the sed script SCRIPT; prints the driver's path.
variant_driver() {
    local name=$1 file=$2 script=$3 tree=$build/bench-variants/$1
    rm -rf "$tree/src"
    mkdir -p "$tree/src"
    tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree/src" -xf -
    sed -i -E "$script" "$tree/src/$file"
    ! cmp -s "$root/$file" "$tree/src/$file" || { echo "variant $name changes nothing" >&2; exit 1; }
    [ -f "$tree/build/build.ninja" ] || cmake -S "$tree/src" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$tree/build" --target TesseloBench >/dev/null
    echo "$tree/build/bench/TesseloBench"
}

# The combine as it would be without its flushes: only there to show what they cost.
unflushed_driver() {
    variant_driver unflushed src/jobs/CombinePieces.cpp \
        '/^ *(FlushFile|StartWriteBack)\(output\);$/d; s/FlushFolderOf\(basePath\);/(void)0;/'
}

# Builds the driver once per CopyBlockSize, each from a copy of this tree in which only that
# constant differs.
blocks() {
    [ $# -gt 0 ] || { echo "usage: bash bench/run.sh blocks SIZE..." >&2; exit 2; }
    local args=() size driver
    for size in "$@"; do
        driver=$(variant_driver "block-$size" src/files/CopyBlock.h \
            "s/^(constexpr std::size_t CopyBlockSize = ).*;/\\1$size;/")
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
        -n 'cat pieces > file, sync file, rm pieces' --prepare "$prep_combine" "$durable_cat" \
        "${args[@]}"
    echo
    print_ratios "$results/blocks.json" | tee "$results/blocks-ratios.md"
}

# The terminal commands against the jobs the dialogs run (the driver: the same core calls, no
# window), on the same data in one hyperfine run; inside a pseudo-terminal (script) with and
# without the progress line, which shows what drawing it costs.
terminal() {
    local bench=$build/bench/TesseloBench program=$build/src/tesselo
    cmake --build --preset linux --target TesseloBench tesselo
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
    print_ratios "$results/terminal.json" | tee "$results/terminal-ratios.md"
    python3 - "$results/terminal.json" <<'EOF'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
for job in ("split", "combine"):
    dialog, quiet = r[f"{job}: the dialog job"], r[f"tesselo {job} -q"]
    pty, drawn = r[f"tesselo {job} -q, in a pty"], r[f"tesselo {job}, progress in a pty"]
    print(f"{job} (medians): tesselo x{quiet / dialog:.3f} the dialog job; the progress line x{drawn / pty:.3f}")
EOF
}

# The check file's cost, in one hyperfine run: the split hashes every byte on a second thread
# while it copies, and the combine hashes every piece as it copies it.
check() {
    local bench=$build/bench/TesseloBench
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
    print_ratios "$results/check.json" | tee "$results/check-ratios.md"
    python3 - "$results/check.json" <<'EOF'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
split, slower = r["Tesselo split, with its check file"], max(r["cp"], r["openssl dgst -sha256"])
combine, bare = r["Tesselo combine, with the check file"], r["Tesselo combine, without it"]
print(f"\nsplit with its check file (medians): x{split / slower:.2f} the slower of cp and openssl dgst -sha256,"
      f" x{split / r['openssl dgst -sha256']:.2f} openssl dgst -sha256")
print(f"combine with the check file (medians): x{combine / bare:.2f} the same combine without it")
EOF
}

# The file systems side by side (bash bench/run.sh fs). Every command of a run works in the
# folder of its file system: src.bin is the source, made/ the set the combines join (cut once by
# Tesselo's split, with its check file), and out/ takes whatever a command writes; each prepare
# step empties out/ and syncs that file system, so every run starts from the same state.
durable_cat='cat pieces > f, sync f, rm pieces'
# The pieces in the order of their ordinals (001 ... 999, 1000, ...), through xargs, since
# 102,400 names are more than one command line takes.
durable_cat_command='printf "%s\0" out/join/*.split | sort -zV | xargs -0 cat > out/join/set.bin && sync out/join/set.bin && printf "%s\0" out/join/*.split | xargs -0 rm'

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

# One hyperfine run on the file system of the current folder, for pieces of PIECE_K K: the peers
# and Tesselo's jobs side by side. Exports NAME-PIECE_KK.json to the results and adds it to the
# list of runs that the summary reads.
fs_run() {
    local name=$1 piece_k=$2 runs=$3 warmup=$4 bench=$build/bench/TesseloBench
    local json=$results/fs-$name-${piece_k}K.json started=$SECONDS
    local clean='rm -rf out; mkdir out; sync -f .'
    local set="$clean; cp -r --reflink=never made out/join; sync -f ."
    rm -rf made out
    mkdir made out
    ln src.bin made/set.bin
    "$bench" split made/set.bin "$piece_k"
    rm made/set.bin
    sync -f .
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
        -n "$durable_cat" --prepare "$set" "$durable_cat_command"
    cmp src.bin out/join/set.bin  # the durable peer, run last, joined the pieces in order
    rm -rf made out
    echo
    echo "$name, pieces of $piece_k K:" >> "$results/fs-tables.md"
    print_fs_ratios "$json" | tee -a "$results/fs-tables.md"
    echo >> "$results/fs-tables.md"
    echo "$name $piece_k $json" >> "$results/fs-runs.txt"
    echo "($name, $piece_k K pieces: $((SECONDS - started)) s with the prepare steps)"
}

# The hyperfine export as a table: each row's median and fastest run, and for Tesselo's jobs the
# ratio of the median to the target's peer (split: the slower of cp and openssl dgst; combine:
# the durable cat) and to openssl dgst -sha256 of the same bytes.
print_fs_ratios() {
    python3 - "$1" "$durable_cat" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
median = {r["command"]: r["median"] for r in results}
dgst = median["openssl dgst -sha256"]
peers = {"split": ("max(cp, dgst)", max(median["cp"], dgst)), "combine": ("cat peer", median[sys.argv[2]])}
print("| command                              | median (s) | min (s) | x peer | peer          | x dgst |")
print("|--------------------------------------|-----------:|--------:|-------:|---------------|-------:|")
for r in results:
    ratio, peer, to_dgst = "", "", ""
    if r["command"].startswith("Tesselo"):
        peer, time = peers[r["command"].split()[1].rstrip(",")]
        ratio, to_dgst = f"{r['median'] / time:.2f}", f"{r['median'] / dgst:.2f}"
    print(f"| {r['command']:<36} | {r['median']:>10.3f} | {r['min']:>7.3f} | {ratio:>6} | {peer:<13} | {to_dgst:>6} |")
EOF
}

# Every run of the fs mode in one table: the ratios of the medians that the targets speak of.
print_fs_summary() {
    python3 - "$results/fs-runs.txt" "$durable_cat" <<'EOF'
import json, sys
print("| file system | pieces   | split x max(cp, dgst) | split x dgst | combine x cat peer | combine, no check file x cat peer | combine x dgst |")
print("|-------------|----------|----------------------:|-------------:|-------------------:|----------------------------------:|---------------:|")
for line in open(sys.argv[1]):
    name, piece_k, path = line.split()
    m = {r["command"]: r["median"] for r in json.load(open(path))["results"]}
    dgst, cat = m["openssl dgst -sha256"], m[sys.argv[2]]
    split, combine, bare = (m["Tesselo split, with its check file"], m["Tesselo combine, with the check file"],
                            m["Tesselo combine, without it"])
    print(f"| {name:<11} | {piece_k + ' K':<8} | {split / max(m['cp'], dgst):>21.2f} | {split / dgst:>12.2f} "
          f"| {combine / cat:>18.2f} | {bare / cat:>33.2f} | {combine / dgst:>14.2f} |")
print("""
Ratios of medians from one hyperfine run each. Split and combine are with the check file unless said.
Targets: ext4: split <= 1.1 x max(cp, dgst) (stretch: <= 0.7 x dgst); combine <= 1.0 x the cat
peer at 102400 K and 1440 K, <= 1.1 x at 1 K. btrfs and XFS, pieces that fall on the 4 KiB
blocks (102400 K, 1440 K): split and combine <= 1.1 x dgst; combine without a check file
<= 1.1 x the cat peer.""")
EOF
}

# Whether the pieces of a split share the source's extents: piece 2 of a split into 1440 K
# pieces against the source's blocks from 1440 K on (filefrag -v: the physical block of each of
# its blocks), and, as the check's control, a copy made with cp --reflink=always where it works.
fs_sharing() {
    local name=$1 bench=$build/bench/TesseloBench piece_k=1440 control=''
    rm -rf out
    mkdir out
    ln src.bin out/src.bin
    "$bench" split out/src.bin $piece_k
    sync -f .
    echo "$name: pieces of a split: $(extents_shared src.bin out/src.bin.002.split $((piece_k * 1024)))" |
        tee -a "$results/fs-sharing.md"
    if cp --reflink=always src.bin out/clone 2> /dev/null; then
        sync -f .
        echo "$name: the control, cp --reflink=always: $(extents_shared src.bin out/clone 0)" |
            tee -a "$results/fs-sharing.md"
    fi
    rm -rf out
}

# "shared", "not shared" or "partly shared": whether the blocks of PIECE are those of SOURCE
# from OFFSET bytes on, by the physical blocks that filefrag -v gives for both.
extents_shared() {
    python3 - "$@" <<'EOF'
import re, subprocess, sys
def extents(path):
    out = subprocess.run(["filefrag", "-v", path], check=True, capture_output=True, text=True).stdout
    block = int(re.search(r"blocks of (\d+) bytes", out).group(1))
    found = re.finditer(r"^\s*\d+:\s*(\d+)\.\.\s*(\d+):\s*(\d+)\.\.\s*\d+:", out, re.M)
    return block, [(int(m[1]), int(m[2]) - int(m[1]) + 1, int(m[3])) for m in found]
block, source = extents(sys.argv[1])
piece_block, piece = extents(sys.argv[2])
offset = int(sys.argv[3])
assert block == piece_block
total = sum(count for _, count, _ in piece)
same = 0
if offset % block == 0:
    shift = offset // block
    for start, count, physical in piece:
        for source_start, source_count, source_physical in source:
            low, high = max(start + shift, source_start), min(start + shift + count, source_start + source_count)
            if low < high and physical - (start + shift) == source_physical - source_start:
                same += high - low
verdict = "shared" if total and same == total else "partly shared" if same else "not shared"
print(f"{verdict} ({same} of {total} blocks of {block} bytes)")
EOF
}

# The peers and Tesselo's jobs on each file system of FILESYSTEMS (default "disk btrfs xfs";
# disk is build/linux/bench-data), then the peak memory. RUNS (default 5) and WARMUP (default
# 1) are the runs of the 1 GiB sizes, RUNS_1K (default 3) and WARMUP_1K (default 0) those of the
# 1 K pieces. SOURCE_MIB (default 1024) and SMALL_MIB (default 100) set the sources' sizes and
# MANY_PIECES (default 256000) the memory's many pieces: smaller ones try the harness out fast.
fs_mode() {
    local source_mib=${SOURCE_MIB:-1024} small_mib=${SMALL_MIB:-100} fs dir name piece_k started=$SECONDS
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
    print_fs_summary | tee "$results/fs-summary.md"
    echo
    cat "$results/fs-sharing.md"
    local timed=$SECONDS
    peak_memory | tee "$results/fs-memory.md"
    echo "(the timings took $((timed - started)) s, the peak memory $((SECONDS - timed)) s)"
}

# Where a cloned range is read back for its hash (bash bench/run.sh readback), on btrfs and XFS:
# the tree as it is (a range of up to HandOverRange read back by the hash thread, a longer one
# by the copy a block at a time), beside the two variants that read back every range the one way
# or the other, for pieces of 1440 K and of 100 MiB; one hyperfine run per file system and
# piece size, so the ratios come from the same minutes.
readback_mode() {
    local bench=$build/bench/TesseloBench copying threaded fs piece_k
    build_bench
    copying=$(variant_driver readback-copying src/jobs/CopyUnit.cpp \
        's/^constexpr std::int64_t HandOverRange = .*;$/constexpr std::int64_t HandOverRange = 0;/')
    threaded=$(variant_driver readback-threaded src/jobs/CopyUnit.cpp \
        's/^constexpr std::int64_t HandOverRange = .*;$/constexpr std::int64_t HandOverRange = CloneStep;/')
    mkdir -p "$results"
    for fs in ${FILESYSTEMS:-btrfs xfs}; do
        local refused
        refused=$(image_refused "$fs")
        if [ -n "$refused" ]; then
            echo "$refused"
            continue
        fi
        mount_image "$fs" $((3 * ${SOURCE_MIB:-1024} + 1024))
        cd "$images/$fs"
        head -c "${SOURCE_MIB:-1024}M" /dev/urandom > src.bin
        sync -f .
        for piece_k in 1440 102400; do
            local clean='rm -rf out; mkdir out; sync -f .' set
            rm -rf made
            mkdir made
            ln src.bin made/set.bin
            "$bench" split made/set.bin "$piece_k"
            rm made/set.bin
            set="$clean; cp -r --reflink=never made out/join; sync -f ."
            echo
            echo "== $fs, pieces of $piece_k K, ${RUNS:-5} runs"
            hyperfine --style basic --warmup "${WARMUP:-1}" --runs "${RUNS:-5}" \
                --export-json "$results/readback-$fs-${piece_k}K.json" \
                -n 'openssl dgst -sha256' --prepare "$clean" 'openssl dgst -sha256 src.bin' \
                -n 'split, as built' --prepare "$clean; ln src.bin out/src.bin" "$bench split out/src.bin $piece_k" \
                -n 'split, read back by the copy' --prepare "$clean; ln src.bin out/src.bin" "$copying split out/src.bin $piece_k" \
                -n 'split, read back by the hash thread' --prepare "$clean; ln src.bin out/src.bin" "$threaded split out/src.bin $piece_k" \
                -n 'combine, as built' --prepare "$set" "$bench combine out/join/set.bin.001.split" \
                -n 'combine, read back by the copy' --prepare "$set" "$copying combine out/join/set.bin.001.split" \
                -n 'combine, read back by the hash thread' --prepare "$set" "$threaded combine out/join/set.bin.001.split"
            printf '\nreadback-%s-%sK.json:\n\n' "$fs" "$piece_k" | tee -a "$results/readback.md"
            print_ratios "$results/readback-$fs-${piece_k}K.json" 'openssl dgst -sha256' dgst |
                tee -a "$results/readback.md"
            rm -rf made out
        done
        cd "$root"
        release_image "$fs"
    done
}

if [ "${1:-}" = check ]; then
    check
elif [ "${1:-}" = blocks ]; then
    shift
    blocks "$@"
elif [ "${1:-}" = terminal ]; then
    terminal
elif [ "${1:-}" = fs ]; then
    fs_mode
elif [ "${1:-}" = readback ]; then
    readback_mode
else
    build_bench
    timings
    fs_mode
fi
