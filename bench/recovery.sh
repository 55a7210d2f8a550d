#!/usr/bin/env bash
# The recovery files, timed against the program without them and against par2, of a 1 GiB file:
#   - the split with recovery files, side by side in one hyperfine run with the split without
#     them and with par2 create making the same recovery data (the same slice size, one slice a
#     piece, and the same count of recovery slices) over the same pieces: 10 pieces of 100 MiB
#     (and a rest) with -r 1, and 100 pieces of 10 MiB (and a rest) with -r 10;
#   - the rebuild of one lost 100 MiB piece (the middle one, the sixth of 11) of the first set,
#     tesselo repair beside par2 repair on the same set, side by side in one hyperfine run;
#   - the peak memory (GNU time -v, maximum resident set) of each split with recovery files and
#     of the rebuild, and of the splits of a larger sparse source into 10 and 100 pieces, whose
#     recovery slices do not fit the budget and are finished in further passes.
#
#   bash bench/recovery.sh      RUNS (default 5), WARMUP (default 1), SOURCE_MIB (default 1024),
#                               BIG_MIB (default 8192, the larger source; 0 leaves it out)
#
# Warm-cache runs, as bench/run.sh: each prepare step removes the outputs of the run before (or
# the piece the rebuild makes) and calls sync. par2 runs with its defaults (as many threads as
# there are cores). The load average is printed before and after each hyperfine run. The data
# lives in build/linux/bench-recovery and is deleted at the end; the hyperfine exports stay in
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
big_mib=${BIG_MIB:-8192}

trap 'rm -rf "$data"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

load() {
    echo "load average $1: $(cut -d' ' -f1-3 /proc/loadavg)"
}

# The peak memory of one run of a command, as a row of the memory table: its label, then the
# maximum resident set in KiB and the seconds it took.
peak() {
    local label=$1 report=$data/time.txt
    shift
    /usr/bin/time -v -o "$report" "$@" > /dev/null
    printf '| %-58s | %10s | %8s |\n' "$label" \
        "$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$report")" \
        "$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")"
}

# The recovery slices held at once for a set of slice bytes and count recovery slices, as the
# split works them out: ranges of at most the budget's share, a multiple of 4 bytes.
passes() {
    local slice=$1 count=$2 budget range
    budget=$(sed -n 's/^TESSELO_RECOVERY_BUDGET:STRING=//p' "$build/CMakeCache.txt")
    range=$((budget / count / 4 * 4))
    [ "$range" -gt "$slice" ] && range=$slice
    echo "$(((slice + range - 1) / range)) of $((range / 1024)) K"
}

cmake --build --preset linux --target tesselo > /dev/null
mkdir -p "$data/split" "$data/par2" "$data/repair" "$results"
head -c $((source_mib * 1024 * 1024)) /dev/urandom > "$data/split/source.bin"
memory_rows=()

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
    load before
    hyperfine --runs "$runs" --warmup "$warmup" --style basic \
        --export-json "$results/recovery-${piece_k}K-r${recovery}.json" \
        --prepare "$clean_split" -n "tesselo split" \
        "$tesselo split -q -y -s ${piece_k}K $data/split/source.bin" \
        --prepare "$clean_split" -n "tesselo split -r $recovery" \
        "$tesselo split -q -y -s ${piece_k}K -r $recovery $data/split/source.bin" \
        --prepare "$clean_par2" -n "par2 create -s$slice -c$recovery" \
        "par2 create -q -q -s$slice -c$recovery -B $data/par2 $data/par2/source.bin.split.par2 $data/par2/source.bin.*.split"
    load after
    python3 "$root/bench/report.py" ratios "$results/recovery-${piece_k}K-r${recovery}.json" "tesselo split" split
    python3 - "$results/recovery-${piece_k}K-r${recovery}.json" "$recovery" <<'EOF'
import json, sys
runs = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
k = sys.argv[2]
split, with_recovery = runs["tesselo split"], runs[f"tesselo split -r {k}"]
par2 = next(median for command, median in runs.items() if command.startswith("par2 create"))
print(f"split with recovery files: {with_recovery / split:.2f} x the split without (medians); "
      f"the recovery data alone ({with_recovery - split:.3f} s) {par2 / (with_recovery - split):.2f} x "
      f"faster than par2 create ({par2:.3f} s)")
EOF
    eval "$clean_split"
    [ "$slice" -gt $((source_mib * 1024 * 1024)) ] && slice=$((source_mib * 1024 * 1024))
    memory_rows+=("$(peak "$source_mib MiB, ${piece_k} K pieces, -r $recovery ($(passes "$slice" "$recovery"))" \
        "$tesselo" split -q -y -s "${piece_k}K" -r "$recovery" "$data/split/source.bin")")
done

# The rebuild of one lost piece: the set of 100 MiB pieces with one recovery slice, as the split
# writes it; its middle piece is removed before each run and kept aside to check each rebuild.
mv "$data/split/source.bin" "$data/repair/source.bin"
rm -f "$data"/split/* "$data"/par2/*
"$tesselo" split -q -y -s 102400K -r 1 "$data/repair/source.bin"
middle=$(((source_mib + 99) / 100 / 2 + 1))
lost=$data/repair/source.bin.$(printf %03d "$middle").split
mv "$lost" "$data/lost.piece"
# Both rebuild it byte for byte first (the warm-up of the page cache for each).
"$tesselo" repair -q "$data/repair/source.bin.split.sha256" > /dev/null
cmp "$lost" "$data/lost.piece"
rm "$lost"
par2 repair -q -q "$data/repair/source.bin.split.par2" > /dev/null
cmp "$lost" "$data/lost.piece"
clean_lost="rm -f $lost; sync"
load before
hyperfine --runs "$runs" --warmup "$warmup" --style basic --export-json "$results/recovery-repair.json" \
    --prepare "$clean_lost" -n "tesselo repair" "$tesselo repair -q $data/repair/source.bin.split.sha256" \
    --prepare "$clean_lost" -n "par2 repair" "par2 repair -q -q $data/repair/source.bin.split.par2"
load after
python3 "$root/bench/report.py" ratios "$results/recovery-repair.json" "par2 repair" "par2 repair"
eval "$clean_lost"
memory_rows+=("$(peak "rebuild of piece $middle of $source_mib MiB, 102400 K pieces, -r 1" \
    "$tesselo" repair -q "$data/repair/source.bin.split.sha256")")
cmp "$lost" "$data/lost.piece"
rm -f "$data"/repair/* "$data/lost.piece"

# A larger source, sparse (its bytes are zeros, read from no disk), cut into 10 and 100 pieces.
if [ "$big_mib" -gt 0 ]; then
    truncate -s "${big_mib}M" "$data/split/big.bin"
    for shape in "10 1" "100 10"; do
        read -r count recovery <<< "$shape"
        piece_k=$(((big_mib * 1024 + count - 1) / count))
        memory_rows+=("$(peak "$big_mib MiB sparse, ${piece_k} K pieces, -r $recovery ($(passes $((piece_k * 1024)) "$recovery"))" \
            "$tesselo" split -q -y -s "${piece_k}K" -r "$recovery" "$data/split/big.bin")")
        rm -f "$data"/split/big.bin.*
    done
fi

echo
echo "Peak memory (maximum resident set); the recovery budget:" \
    "$(sed -n 's/^TESSELO_RECOVERY_BUDGET:STRING=//p' "$build/CMakeCache.txt") bytes"
printf '| %-58s | %10s | %8s |\n' "run (ranges of the recovery slices)" "peak (KiB)" "time"
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "-----------:" "---------:"
printf '%s\n' "${memory_rows[@]}"
