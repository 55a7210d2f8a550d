#!/usr/bin/env bash
# Runs a Windows test program under Wine on the dialog tests' desktop (desktop.sh), when the
# test names one in TESSELO_DESKTOP; otherwise as any other test program.
set -euo pipefail
if [ -n "${TESSELO_DESKTOP:-}" ]; then
    if [ ! -f "$TESSELO_DESKTOP/environment" ]; then
        echo "the desktop in $TESSELO_DESKTOP is not up (desktop.sh start)" >&2
        exit 1
    fi
    . "$TESSELO_DESKTOP/environment"
fi
exec "$(dirname "$0")/../../cmake/wine-run.sh" "$@"
