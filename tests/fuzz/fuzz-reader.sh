#!/usr/bin/env bash
# The recovery files' reader, fuzzed for a bounded time from a corpus of sets par2 create makes
# (index, volumes, and one file holding both), in a folder of its own.
#   fuzz-reader.sh FUZZ_PROGRAM FOLDER SECONDS [SEED]
set -euo pipefail
program=$1 folder=$2 seconds=$3 seed=${4:-}
rm -rf "$folder" && mkdir -p "$folder/pieces" "$folder/corpus"
cd "$folder/pieces"
n=0
for size in 12000 12000 7001; do head -c $size /dev/urandom >"x.00$((++n)).split"; done
par2 create -q -q -s4000 -c3 -n1 x.split.par2 x.00*.split
par2 create -q -q -s12000 -c2 -n2 y.split.par2 x.001.split x.003.split
cp ./*.par2 ../corpus/
cat x.split.par2 x.split.vol*.par2 >../corpus/x-whole.par2
cd ..
"$program" corpus "$seconds" $seed
