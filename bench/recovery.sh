#!/usr/bin/env bash
# The split with recovery files, side by side in one hyperfine run with the split without them
# and with par2 create making the same recovery data (the same slice size, one slice a piece,
# and the same count of recovery slices) over the same pieces, of a 1 GiB file:
#   10 pieces of 100 MiB with -r 1, and 100 pieces of 10 MiB with -r 10.
# Then the peak memory (maximum resident set) of each split with recovery files.
#
#   bash bench/recovery.sh      RUNS (default 5), WARMUP (default 1), SOURCE_MIB (default 1024)
#
# Warm-cache runs, as bench/run.sh: each prepare step removes the outputs of the run before and
# calls sync. par2 runs with its defaults (as many threads as there are cores). The data lives
# in build/linux/bench-recovery and is deleted at the end; the hyperfine exports stay in
# build/linux/bench-results. bench/report.py prints the tables.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/linux
tesselo=$build/src/tesselo
data=$build/bench-recovery
results=$build/bench-results
runs=${RUNS:-5}
warmup=${WARMUP:-1}
source_mib=${SOURCE_MIB:-1024}

trap 'rm -rf "$data"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cmake --build --preset linux --target tesselo > /dev/null
mkdir -p "$data/split" "$data/par2" "$results"
head -c $((source_mib * 1024 * 1024)) /dev/urandom > "$data/split/source.bin"

for shape in "102400 1" "10240 10"; do
    read -r piece_k recovery <<< "$shape"
    # par2 is given the pieces the split writes, made once.
    rm -f "$data"/par2/*
    cp "$data/split/source.bin" "$data/par2/source.bin"
    "$tesselo" split -q -y -s "${piece_k}K" "$data/par2/source.bin"
    rm "$data/par2/source.bin"
    slice=$((piece_k * 1024))
    clean_split="rm -f $data/split/source.bin.*; sync"
    clean_par2="rm -f $data/par2/*.par2; sync"
    hyperfine --runs "$runs" --warmup "$warmup" --style basic \
        --export-json "$results/recovery-${piece_k}K-r${recovery}.json" \
        --prepare "$clean_split" -n "tesselo split" \
        "$tesselo split -q -y -s ${piece_k}K $data/split/source.bin" \
        --prepare "$clean_split" -n "tesselo split -r $recovery" \
        "$tesselo split -q -y -s ${piece_k}K -r $recovery $data/split/source.bin" \
        --prepare "$clean_par2" -n "par2 create -s$slice -c$recovery" \
        "par2 create -q -q -s$slice -c$recovery -B $data/par2 $data/par2/source.bin.split.par2 $data/par2/source.bin.*.split"
    python3 "$root/bench/report.py" ratios "$results/recovery-${piece_k}K-r${recovery}.json" "tesselo split" split
    eval "$clean_split"
    /usr/bin/time -f "peak memory of tesselo split -s ${piece_k}K -r $recovery: %M KiB" \
        "$tesselo" split -q -y -s "${piece_k}K" -r "$recovery" "$data/split/source.bin"
done
