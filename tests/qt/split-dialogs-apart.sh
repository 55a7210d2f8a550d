#!/usr/bin/env bash
# Runs of the built program started while another is open, in a real X server (run under
# xvfb-run), as a file manager starts one run for each file chosen: each split dialog names its
# file in its caption and is shown apart from those already open, the next one down and right;
# a run started after one has ended takes its place again. Esc closes each dialog.
# Usage: split-dialogs-apart.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1 work=$2
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work/files" "$work/config" "$work/tmp"
# The runs of this test hold their places in a temporary folder of their own.
export XDG_CONFIG_HOME=$work/config TMPDIR=$work/tmp
for name in a b c; do echo "$name" > "$work/files/$name.txt"; done

# Starts a split of the file NAME.txt and waits for its dialog; sets window[NAME] and pid[NAME].
declare -A window pid
start() {  # NAME
    "$program" /Split "$work/files/$1.txt" &
    pid[$1]=$!
    pids+=("${pid[$1]}")
    window[$1]=$(timeout 20 xdotool search --sync --onlyvisible --name "^Tesselo - $1\\.txt\$" | head -1) ||
        fail "no dialog \"Tesselo - $1.txt\""
}
# The position of the dialog of NAME.txt on the screen: "X Y".
position() {  # NAME
    xdotool getwindowgeometry --shell "${window[$1]}" | sed -n 's/^[XY]=//p' | paste -sd ' '
}
# Esc in the dialog of NAME.txt: its run ends, with exit code 0.
close() {  # NAME
    xdotool windowfocus --sync "${window[$1]}" key Escape
    wait "${pid[$1]}" || fail "the run of $1.txt ended with $?"
}

start a
start b
read -r ax ay <<< "$(position a)"
read -r bx by <<< "$(position b)"
[ "$bx" -gt "$ax" ] && [ "$by" -gt "$ay" ] && [ $((bx - ax)) -eq $((by - ay)) ] ||
    fail "the second dialog at ($bx, $by), the first at ($ax, $ay)"
close a
start c
[ "$(position c)" = "$ax $ay" ] || fail "the dialog started after the first ended at ($(position c)), not at ($ax, $ay)"
close b
close c
[ "$(ls "$work/files")" = "$(printf 'a.txt\nb.txt\nc.txt')" ] || fail "left in the folder: $(ls "$work/files")"
echo "split dialogs of runs open together: ($ax, $ay), ($bx, $by), and ($ax, $ay) again"
