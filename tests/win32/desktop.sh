#!/usr/bin/env bash
# The desktop the dialog tests run on: start puts up an Xvfb on a display number it picks
# itself, makes the Wine prefix PREFIX if it is not there yet, and writes both to
# DIR/environment for on-desktop.sh; stop ends what still runs in that prefix, then the
# Xvfb, and removes DIR.
set -euo pipefail
action=$1 dir=$(realpath -m "$2") prefix=$(realpath -m "$3")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

stop() {
    if [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -f "$dir/pid" ]; then
        pid=$(cat "$dir/pid")
        if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
            kill "$pid"
            for _ in $(seq 100); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
        fi
    fi
    rm -rf "$dir"
}

case $action in
start)
    stop
    mkdir -p "$dir"
    if [ ! -f "$prefix/system.reg" ]; then
        env -u DISPLAY wineboot -i >/dev/null 2>&1
        wineserver -w
    fi
    # -displayfd: Xvfb takes the first free display and writes its number once it is ready.
    # -noreset: a server that resets when its last client leaves refuses one that connects
    # during the reset.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 </dev/null &
    echo $! >"$dir/pid"
    for _ in $(seq 300); do
        if grep -qx '[0-9]\+' "$dir/display" 2>/dev/null; then
            printf 'export DISPLAY=:%s\nexport WINEPREFIX=%q\n' "$(cat "$dir/display")" "$prefix" >"$dir/environment"
            cat "$dir/environment"
            exit 0
        fi
        sleep 0.1
    done
    echo "Xvfb did not come up:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
    ;;
stop) stop ;;
*) echo "usage: $0 start|stop DIR WINEPREFIX" >&2; exit 2 ;;
esac
