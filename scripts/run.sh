#!/usr/bin/env bash
# Builds Tesselo and starts it on a file, as the file manager would:
#   bash scripts/run.sh [--windows] [/Split|/Combine] FILE
# /Split (the default) asks for the piece size and cuts FILE; /Combine joins the set FILE
# belongs to. --windows runs the 32-bit Windows program under Wine instead of the Linux one.
# Needs a graphical display. Installs what the chosen program needs when it is missing
# (scripts/setup.sh, as root: for the Linux program Qt, the build tools and the tools of its
# tests); once that is there, any user can run it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

platform=linux
if [ "${1:-}" = --windows ]; then platform=win32; shift; fi
switch=/Split
case "${1:-}" in /Split|/Combine) switch=$1; shift ;; esac
[ $# -eq 1 ] || { echo "usage: bash scripts/run.sh [--windows] [/Split|/Combine] FILE" >&2; exit 2; }
file=$(realpath -m "$1")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: there is no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)," \
        "and Tesselo shows its dialog in a window: run it in a desktop session" >&2
    exit 1
fi

cd "$root"
bash scripts/setup.sh $([ "$platform" = linux ] && echo --linux) > /dev/null
cmake --preset "$platform" > /dev/null
cmake --build --preset "$platform" --target $([ "$platform" = win32 ] && echo Tesselo || echo tesselo) > /dev/null

if [ "$platform" = win32 ]; then
    export WINEPREFIX="$root/build/win32/wineprefix" WINEDEBUG=-all
    exec bash "$root/cmake/wine-run.sh" "$root/build/win32/src/Tesselo.exe" "$switch" "Z:${file//\//\\}"
fi
exec "$root/build/linux/src/tesselo" "$switch" "$file"
