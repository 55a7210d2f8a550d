#!/usr/bin/env bash
# Runs one Windows program under Wine in the build tree's own prefix, creating the
# prefix on first use. CTest calls it for every test of the Windows build.
set -euo pipefail
build=${TESSELO_WINE_BUILD_DIR:-$PWD}
while [ ! -f "$build/CMakeCache.txt" ] && [ "$build" != / ]; do build=$(dirname "$build"); done
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i >/dev/null 2>&1
        wineserver -w
    fi
) 9>"$build/wineprefix.lock"
exec wine "$@"
