#!/usr/bin/env bash
# The file managers' own ways of adding commands start the installed program as they should,
# in a real X server (run under xvfb-run): the file-manager actions that PCManFM-Qt and Caja
# read, run by caja-actions' own runner, and the GNOME Files extension, loaded through
# python3-nautilus's Nautilus API. Split is offered for a file (one with a blank in its name)
# and not for a folder; Combine for a piece and not for another file; Verify for a piece and a
# check file and not for another file; each starts the program on the file, which then does its
# job (a verify changes no file).
# Usage: file-manager-actions.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
work=$(mktemp -d)
trap 'for pid in $(ours); do kill "$pid"; done; rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/prefix" > /dev/null 2>&1
program=$work/prefix/bin/tesselo
export PATH=$work/prefix/bin:$PATH XDG_DATA_DIRS=$work/prefix/share:/usr/share XDG_CONFIG_HOME=$work/config
mkdir -p "$work/files/folder"
file="$work/files/my report.doc"
head -c 3000 /dev/urandom > "$work/original"
cp "$work/original" "$file"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The running processes of the installed program.
ours() { for pid in $(pgrep -x tesselo || true); do [ "$(readlink "/proc/$pid/exe")" != "$program" ] || echo "$pid"; done; }
# Waits for the installed program's window with this caption; prints the window and the
# program's arguments (one a line, without the program's name).
started() {  # CAPTION
    local window pid
    for _ in $(seq 300); do
        for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
            pid=$(xdotool getwindowpid "$window")
            [ "$(readlink "/proc/$pid/exe")" = "$program" ] || continue
            echo "$window"
            tr '\0' '\n' < "/proc/$pid/cmdline" | tail -n +2
            return
        done
        sleep 0.1
    done
    return 1
}
# Checks that the program was started on the file with this switch, presses the keys in its
# window and waits for it to end. Without a window, shows what the file manager's runner said.
# The Combine and Verify windows show while the pieces are read, and their OK button takes the
# key only once the job is done: there the key is pressed again each second until the program
# ends.
expect_run() {  # CAPTION SWITCH FILE KEY...
    local run window tick
    run=$(started "$1") || { fail "no \"$1\" window for $2 $3"; cat "$work/actions.log"; return; }
    window=${run%%$'\n'*}
    [ "${run#*$'\n'}" = "$2"$'\n'"$3" ] || fail "started as: ${run#*$'\n'}"
    xdotool windowfocus --sync "$window" key "${@:4}"
    for tick in $(seq 100); do
        [ -n "$(ours)" ] || return 0
        if { [ "$1" = Combine ] || [ "$1" = Verify ]; } && [ $((tick % 10)) -eq 0 ]; then
            xdotool windowfocus --sync "$window" key "${@:4}" 2> /dev/null || true
        fi
        sleep 0.1
    done
    fail "the program on $3 did not end"
}
expect_none() {  # WHAT
    sleep 0.5
    [ -z "$(ours)" ] || fail "$1 started the program"
}
uri() { /usr/bin/python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$1"; }
# The pieces of the file at 1 K, as coreutils' split cuts them.
cut_pieces() { split -b 1024 -a 3 --numeric-suffixes=1 --additional-suffix=.split "$file" "$file."; rm "$file"; }

# PCManFM-Qt's and Caja's file-manager actions.
caja-actions-run -i tesselo-split -t "$(uri "$file")" > "$work/actions.log" 2>&1
expect_run "Tesselo - $(basename "$file")" /Split "$file" Escape
caja-actions-run -i tesselo-split -t "$(uri "$work/files/folder")" > /dev/null 2>&1
expect_none "Split with Tesselo on a folder"
cut_pieces
caja-actions-run -i tesselo-combine -t "$(uri "$file.002.split")" > "$work/actions.log" 2>&1
expect_run Combine /Combine "$file.002.split" Return
cmp -s "$work/original" "$file" || fail "the file-manager action did not rebuild the file"
caja-actions-run -i tesselo-combine -t "$(uri "$file")" > /dev/null 2>&1
expect_none "Combine with Tesselo on a file that is no piece"
# A set with its check file, cut by the program.
set="$work/files/my set.doc"
cp "$work/original" "$set"
"$program" split -q -s 1 "$set"
rm "$set"
sums() { (cd "$work/files" && sha256sum -- "my set.doc".*); }
sums > "$work/set.sums"
for target in "$set.002.split" "$set.split.sha256"; do
    caja-actions-run -i tesselo-verify -t "$(uri "$target")" > "$work/actions.log" 2>&1
    expect_run Verify /Verify "$target" Return
done
sums | cmp -s - "$work/set.sums" || fail "a verify changed the set"
caja-actions-run -i tesselo-verify -t "$(uri "$file")" > /dev/null 2>&1
expect_none "Verify with Tesselo on a file that is neither piece nor check file"

# GNOME Files' extension.
extension=$work/prefix/share/nautilus-python/extensions/tesselo.py
cut_pieces
offered=$(/usr/bin/python3 "$(dirname "$0")/nautilus-menu.py" "$extension" "$file.001.split" "$work/files/folder" \
    "$work/original" "$set.split.sha256")
[ "$offered" = "Split with Tesselo;Combine with Tesselo;Verify with Tesselo"$'\n'$'\n'"Split with Tesselo"$'\n'"Split with Tesselo;Verify with Tesselo" ] ||
    fail "GNOME Files is offered: $offered"
/usr/bin/python3 "$(dirname "$0")/nautilus-menu.py" "$extension" "$set.split.sha256" "Verify with Tesselo" \
    > "$work/actions.log" 2>&1
expect_run Verify /Verify "$set.split.sha256" Return
sums | cmp -s - "$work/set.sums" || fail "a verify from GNOME Files changed the set"
/usr/bin/python3 "$(dirname "$0")/nautilus-menu.py" "$extension" "$file.001.split" "Combine with Tesselo" \
    > "$work/actions.log" 2>&1
expect_run Combine /Combine "$file.001.split" Return
cmp -s "$work/original" "$file" || fail "the GNOME Files extension did not rebuild the file"
/usr/bin/python3 "$(dirname "$0")/nautilus-menu.py" "$extension" "$file" "Split with Tesselo" > "$work/actions.log" 2>&1
expect_run "Tesselo - $(basename "$file")" /Split "$file" Escape

echo "file-manager actions: $failures failure(s)"
[ "$failures" -eq 0 ]
