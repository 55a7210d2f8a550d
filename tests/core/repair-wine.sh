#!/usr/bin/env bash
# The Windows build's core under Wine, on a small set it split, with recovery files par2 create
# made over the pieces: a combine rebuilds a missing and a damaged piece after its yes and joins
# the file whole; one piece more lost than the recovery can rebuild is refused with every file
# as it was.
#   repair-wine.sh EMULATOR CORE_RUN FOLDER
set -euo pipefail
emulator=$1 corerun=$2 folder=$3
rm -rf "$folder" && mkdir -p "$folder"
cd "$folder"
fail() { echo "FAIL: $*"; exit 1; }
windows() { echo "Z:${1//\//\\}"; }
snapshot() { sha256sum -- * | sort; }

# A set of five 1 K pieces, the last short, and recovery against two lost pieces.
make_set() {
    rm -f ./*
    head -c 4900 /dev/urandom >data.bin
    cp data.bin "$folder.source"
    "$emulator" "$corerun" split "$(windows "$folder/data.bin")" >/dev/null || fail "the split failed"
    rm data.bin
    par2 create -q -q -s1024 -c2 -n1 data.bin.split.par2 data.bin.00*.split >/dev/null
}

make_set
rm data.bin.002.split
printf 'X' | dd of=data.bin.005.split bs=1 seek=100 conv=notrunc status=none
out=$("$emulator" "$corerun" combine "$(windows "$folder/data.bin.001.split")") || fail "the combine failed: $out"
cmp -s data.bin "$folder.source" || fail "the joined file differs from the source"
[ "$(ls)" = data.bin ] || fail "left beside the joined file: $(ls)"

make_set
rm data.bin.001.split data.bin.003.split data.bin.005.split
before=$(snapshot)
out=$("$emulator" "$corerun" combine "$(windows "$folder/data.bin.002.split")") && fail "three lost pieces were joined"
expected="3 pieces of data.bin are missing or damaged, more than the recovery files can rebuild: 1 more recovery slice is needed; find more of the pieces or more recovery volumes, then try again"
[ "${out%$'\r'}" = "$expected" ] || fail "said: $out"
[ "$(snapshot)" = "$before" ] || fail "files changed"
rm -rf "$folder" "$folder.source"
echo "rebuilt and joined under Wine; one too many refused"
