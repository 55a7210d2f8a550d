#!/usr/bin/env bash
# The installed program in a real X server (run under xvfb-run), started as the file manager
# starts it, from the Exec line of its desktop entries: "Split with Tesselo" on a file, Enter
# in the size dialog after typing a new size; then "Combine with Tesselo" on a piece, Enter in
# the combine dialog.
# Usage: installed-program.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/prefix" > /dev/null
export PATH=$work/prefix/bin:$PATH XDG_CONFIG_HOME=$work/config
mkdir -p "$work/files" "$XDG_CONFIG_HOME/Oxwald"
printf '[General]\nMaxSize=2\n' > "$XDG_CONFIG_HOME/Oxwald/Tesselo.ini"
head -c 5000 /dev/urandom > "$work/original"
cp "$work/original" "$work/files/report.doc"

# Runs the desktop entry's command on a file, waits for the window with this caption, presses
# the keys in it and returns the program's exit code.
run_entry() {  # ENTRY FILE CAPTION KEY...
    local command window status=0
    command=$(sed -n 's/^Exec=//p' "$work/prefix/share/applications/$1.desktop" | sed "s|%f|$2|")
    $command &
    local pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$3\$" | head -1)
    [ -n "$window" ] || { echo "FAIL: no window \"$3\""; kill "$pid"; return 1; }
    shift 3
    xdotool windowfocus --sync "$window" key "$@"
    wait "$pid" || status=$?
    return "$status"
}

status=0
# The remembered size 2 is selected: typing 3 replaces it.
run_entry tesselo-split "$work/files/report.doc" "Tesselo - report.doc" 3 Return ||
    { echo "FAIL: the split ended with $?"; status=1; }
pieces=$(cd "$work/files" && echo report.doc.*.split)
[ "$pieces" = "report.doc.001.split report.doc.002.split" ] || { echo "FAIL: pieces $pieces"; status=1; }
grep -qx 'MaxSize=3' "$XDG_CONFIG_HOME/Oxwald/Tesselo.ini" || { echo "FAIL: the size was not saved"; status=1; }

rm "$work/files/report.doc"
run_entry tesselo-combine "$work/files/report.doc.002.split" Combine Return ||
    { echo "FAIL: the combine ended with $?"; status=1; }
cmp "$work/original" "$work/files/report.doc" || { echo "FAIL: the file was not rebuilt"; status=1; }
[ "$(ls "$work/files")" = report.doc ] || { echo "FAIL: left behind: $(ls "$work/files")"; status=1; }

[ "$status" -eq 0 ] && echo "installed program: split and combined on X"
exit "$status"
