#!/usr/bin/env bash
# Times Tesselo's split and combine of a 1 GiB file against cp, coreutils split and cat, in
# one hyperfine run, and measures the peak memory of both for a 64 MiB and a 4 GiB file.
#
#   bash bench/run.sh                   the figures of docs/performance.md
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
# (default 2) set the number of timed and untimed runs of each command. The data lives in
# build/linux/bench-data and is deleted at the end; the hyperfine exports stay in
# build/linux/bench-results.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/linux
data=$build/bench-data
results=$build/bench-results
runs=${RUNS:-15}
warmup=${WARMUP:-2}
piece_k=102400  # 100 MiB pieces, the size coreutils split is given as -b 100M

cleanup() { rm -rf "$data"; }
trap cleanup EXIT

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
# as ratios to those of cp (the mean is shown but not compared: a few slow runs move it most).
print_ratios() {
    python3 - "$1" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
cp = next(r for r in results if r["command"] == "cp")
print("| command                        |  mean ± σ (s) | median (s) | min (s) | x cp (median) | x cp (min) |")
print("|--------------------------------|--------------:|-----------:|--------:|--------------:|-----------:|")
for r in results:
    print(f"| {r['command']:<30} | {r['mean']:.3f} ± {r['stddev'] or 0:.3f} | {r['median']:>10.3f} | {r['min']:>7.3f} "
          f"| {r['median'] / cp['median']:>13.2f} | {r['min'] / cp['min']:>10.2f} |")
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

# Peak resident memory (GNU time %M, KiB) of a split into 10 MiB pieces and the combine of them.
peak_memory() {
    local bench=$build/bench/TesseloBench
    rm -rf "$data/mem"
    mkdir -p "$data/mem"
    cd "$data/mem"
    head -c 64M /dev/urandom > small.bin
    cp small.bin small.ref
    truncate -s 4G large.bin  # sparse: reads as zeros without touching the disk
    echo
    echo "| source                 | pieces | split peak RSS (KiB) | combine peak RSS (KiB) |"
    echo "|------------------------|-------:|---------------------:|-----------------------:|"
    for name in small large; do
        /usr/bin/time -f %M -o split.rss "$bench" split $name.bin 10240
        local pieces
        pieces=$(ls $name.bin.*.split | wc -l)
        /usr/bin/time -f %M -o combine.rss "$bench" combine $name.bin.001.split
        local label='64 MiB, random bytes'
        [ $name = large ] && label='4 GiB, sparse (zeros)'
        printf '| %-22s | %6s | %20s | %22s |\n' "$label" "$pieces" "$(tail -1 split.rss)" "$(tail -1 combine.rss)"
    done
    /usr/bin/time -f %M -o idle.rss "$bench" block-size >/dev/null
    echo
    echo "the driver itself, opening no file: $(tail -1 idle.rss) KiB"
    cmp small.bin small.ref  # the round trip gave back the same bytes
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
    variant_driver unflushed src/pieces/CombinePieces.cpp \
        '/^ *(FlushFile|StartWriteBack)\(output\);$/d; s/FlushFolderOf\(basePath\);/(void)0;/'
}

# Builds the driver once per CopyBlockSize, each from a copy of this tree in which only that
# constant differs.
blocks() {
    [ $# -gt 0 ] || { echo "usage: bash bench/run.sh blocks SIZE..." >&2; exit 2; }
    local args=() size driver
    for size in "$@"; do
        driver=$(variant_driver "block-$size" src/pieces/CopyBlock.h \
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

if [ "${1:-}" = check ]; then
    check
elif [ "${1:-}" = blocks ]; then
    shift
    blocks "$@"
elif [ "${1:-}" = terminal ]; then
    terminal
else
    build_bench
    timings
    peak_memory
fi
