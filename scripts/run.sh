#!/usr/bin/env bash
# Builds Tesselo and starts it on a file, as the file manager would:
#   bash scripts/run.sh [--windows] [/Split|/Combine] FILE
# /Split (the default) asks for the piece size and cuts FILE; /Combine joins the set FILE
# belongs to. --windows runs the 32-bit Windows program under Wine instead of the Linux one.
# Needs a graphical display (DISPLAY); installs what it needs first (Debian 12, as root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

platform=linux
if [ "${1:-}" = --windows ]; then platform=win32; shift; fi
switch=/Split
case "${1:-}" in /Split|/Combine) switch=$1; shift ;; esac
[ $# -eq 1 ] || { echo "usage: bash scripts/run.sh [--windows] [/Split|/Combine] FILE" >&2; exit 2; }
file=$(realpath -m "$1")

cd "$root"
bash scripts/setup.sh >/dev/null
cmake --preset "$platform" >/dev/null
cmake --build --preset "$platform" --target $([ "$platform" = win32 ] && echo Tesselo || echo tesselo) >/dev/null

if [ "$platform" = win32 ]; then
    export WINEPREFIX="$root/build/win32/wineprefix" WINEDEBUG=-all
    exec bash "$root/cmake/wine-run.sh" "$root/build/win32/src/Tesselo.exe" "$switch" "Z:${file//\//\\}"
fi
exec "$root/build/linux/src/tesselo" "$switch" "$file"
