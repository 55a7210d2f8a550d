#!/usr/bin/env bash
# Two runs of the program on one set, started together in a real X server (run under
# xvfb-run), as a file manager starts one run for each selected piece. Exactly one joins the
# set; the other shows why it may not (the output is held by the first, or, started late, the
# set already lacks its first piece), changes nothing and keeps its dialog; the file is whole.
# The program reads its boxes to the test through the BoxReader plugin; the test answers them
# with the keyboard.
# Usage: two-combines.sh PROGRAM PLUGIN_DIR WORK_DIR
set -euo pipefail
program=$1 plugins=$2 work=$3
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The program's visible window with this caption.
window_of() {  # PID CAPTION
    local window
    for window in $(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null || true); do
        if [ "$(xdotool getwindowpid "$window" 2>/dev/null)" = "$1" ]; then echo "$window"; return 0; fi
    done
    return 1
}

# Three pieces of 256 MiB and a short last one, in the build tree (a disk). The pieces are
# sparse, quick to make, but the joined file is written out and flushed to the disk piece by
# piece: the join lasts long after both runs have started. Each piece begins with its own bytes.
piece=$((256 * 1024 * 1024))
rm -rf "$work"
mkdir -p "$work/files"
for n in 1 2 3 4; do head -c 4096 /dev/urandom > "$work/head.$n"; done
for n in 1 2 3; do
    cp "$work/head.$n" "$work/files/data.00$n.split"
    truncate -s "$piece" "$work/files/data.00$n.split"
done
cp "$work/head.4" "$work/files/data.004.split"
joined() {
    for n in 1 2 3; do cat "$work/head.$n"; head -c $((piece - 4096)) /dev/zero; done
    cat "$work/head.4"
}

export QT_PLUGIN_PATH=$plugins QT_QPA_GENERIC_PLUGINS=boxreader
TESSELO_BOX_LOG=$work/boxes.0 "$program" /Combine "$work/files/data.001.split" &
pids+=($!)
TESSELO_BOX_LOG=$work/boxes.1 "$program" /Combine "$work/files/data.003.split" &
pids+=($!)

# The run that shows a box is the one that does not join.
loser=
for _ in $(seq 600); do
    for run in 0 1; do
        if [ -s "$work/boxes.$run" ]; then loser=$run; break 2; fi
    done
    sleep 0.05
done
[ -n "$loser" ] || fail "neither run showed a box (the second started after the first had joined the whole set?)"
winner=$((1 - loser))
box=$(cat "$work/boxes.$loser")
case $box in
"Tesselo	data is in use: it is being split or joined already, or another program holds it.") ;;
"Tesselo	The set is incomplete: data.001.split is missing.") ;;
*) fail "the run that did not join showed: $box" ;;
esac
for _ in $(seq 100); do window=$(window_of "${pids[$loser]}" Tesselo) && break; sleep 0.05; done
[ -n "${window:-}" ] || fail "the box is not on the screen"
xdotool windowfocus --sync "$window" key Return

# Enter in the joining run's dialog, until the join is done and OK takes it.
for _ in $(seq 300); do
    kill -0 "${pids[$winner]}" 2>/dev/null || break
    [ ! -s "$work/boxes.$winner" ] || fail "the run that joined showed: $(cat "$work/boxes.$winner")"
    if window=$(window_of "${pids[$winner]}" Combine); then timeout 5 xdotool windowfocus --sync "$window" key Return || true; fi
    sleep 0.2
done
! kill -0 "${pids[$winner]}" 2>/dev/null || fail "the run that joined did not end"
status=0
wait "${pids[$winner]}" || status=$?
[ "$status" -eq 0 ] || fail "the run that joined ended with $status"
[ ! -s "$work/boxes.$winner" ] || fail "the run that joined showed: $(cat "$work/boxes.$winner")"

[ "$(ls "$work/files")" = data ] || fail "left in the folder: $(ls "$work/files" | tr '\n' ' ')"
joined | cmp - "$work/files/data" || fail "the file was not rebuilt"

# The other run showed its one box and stays with its dialog, as after any failure.
kill -0 "${pids[$loser]}" 2>/dev/null || fail "the run that did not join has ended"
[ "$(wc -l < "$work/boxes.$loser")" -eq 1 ] || fail "boxes of the run that did not join: $(cat "$work/boxes.$loser")"
window_of "${pids[$loser]}" Combine > /dev/null || fail "the dialog of the run that did not join is gone"
echo "two combines of one set: one joined, the other showed: ${box#*	}"
