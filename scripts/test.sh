#!/usr/bin/env bash
# Builds Tesselo for Linux and as the 32-bit Windows program, and runs every test of both
# (the Windows build under Wine); then the core and Qt dialog tests once more in a build with
# the address and undefined-behaviour sanitizers. Installs what it needs first (Debian 12, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for preset in linux win32 linux-asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
done
status=0
ctest --preset linux -j2 || status=1
ctest --preset win32 -j2 || status=1
ctest --preset linux-asan -j2 || status=1
exit $status
