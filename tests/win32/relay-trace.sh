#!/usr/bin/env bash
# Runs a Windows test program on the dialog tests' desktop with its standard error going to the
# file TRACE, named to the program in TESSELO_RELAY_TRACE. The programs it starts write there too,
# which is where Wine puts the relay trace it asks for.
#   relay-trace.sh TRACE PROGRAM ARGUMENTS...
set -euo pipefail
trace=$1
shift
mkdir -p "$(dirname "$trace")"
: >"$trace"
status=0
TESSELO_RELAY_TRACE=$trace "$(dirname "$0")/on-desktop.sh" "$@" 2>"$trace" || status=$?
if [ $status -ne 0 ]; then
    # What else went to standard error, for the failure's report.
    grep -v -e ':Call ' -e ':Ret ' -e 'trace:relay:' "$trace" >&2 || true
fi
exit $status
