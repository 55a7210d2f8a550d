#!/usr/bin/env bash
# Builds Tesselo and runs its tests, installing what they need first (Debian 12, as root).
#   bash scripts/test.sh           both programs and every test: the Linux build's, the Windows
#                                  build's under Wine, and the core and Qt dialog tests once more
#                                  with the address and undefined-behaviour sanitizers
#   bash scripts/test.sh --linux   the Linux program's tests only (core, Qt dialogs, desktop
#                                  files): no Windows tool chain, no Wine, no i386, no backports
set -euo pipefail
cd "$(dirname "$0")/.."
presets=(linux win32 linux-asan)
if [ "${1:-}" = --linux ]; then
    bash scripts/setup.sh --linux
    presets=(linux)
else
    bash scripts/setup.sh
fi
for preset in "${presets[@]}"; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
done
status=0
for preset in "${presets[@]}"; do
    ctest --preset "$preset" -j2 || status=1
done
exit $status
