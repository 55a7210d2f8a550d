#!/usr/bin/env bash
# The Debian package: built from this build by CPack, checked by lintian (no error, no
# warning), installed into this machine with apt-get, its program run in a real X server
# (under xvfb-run) as the desktop starts it, purged again, leaving none of its files and no
# MIME type behind. "Split with Tesselo" from Thunar's Send To entry on a file (Enter after
# typing a new size), then a double click's "open" on a piece, which joins the set.
# Installing needs root; skipped (77) without it, or when a tesselo package is installed
# already, which this test would replace and remove.
# Usage: installed-package.sh BUILD_DIR
set -euo pipefail
build=$1
[ "$(id -u)" -eq 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
if [ "$(dpkg-query -W -f '${db:Status-Status}' tesselo 2> /dev/null || true)" != "" ] &&
    [ "$(dpkg-query -W -f '${db:Status-Status}' tesselo)" != not-installed ]; then
    echo "skipped: a tesselo package is installed already"
    exit 77
fi
work=$(mktemp -d)
# What dpkg does for the package, without waiting for each file to reach the disk.
export PKGSYSTEM_ENABLE_FSYNC=0
remove() { dpkg --force-unsafe-io --purge tesselo; }
trap 'if dpkg-query -W tesselo > /dev/null 2>&1; then remove > /dev/null 2>&1; fi; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
package=$(echo "$work"/package/tesselo_*_*.deb)
[ -f "$package" ] || { echo "FAIL: no package tesselo_<version>_<arch>.deb: $(ls "$work/package")"; exit 1; }
lintian --no-tag-display-limit "$package" > "$work/lintian" 2>&1 || true
! grep -E '^[EW]:' "$work/lintian" || fail "lintian finds errors or warnings"

apt-get install -y -q -o Dpkg::Options::=--force-unsafe-io "$package" > "$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
dpkg -L tesselo > "$work/files"

# The user's desktop as a new user has it: the package's files, no choices of their own.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/home XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$work/files.d"
head -c 5000 /dev/urandom > "$work/original"
cp "$work/original" "$work/files.d/report.doc"

# Waits for the window with this caption, presses the keys in it, waits for its program. The
# Combine window shows while the pieces are joined, and its OK button takes the key only once
# the join is done: there the key is pressed again each second until the program ends.
answer() {  # CAPTION KEY...
    local window pid tick
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1)
    [ -n "$window" ] || { fail "no window \"$1\""; return; }
    pid=$(xdotool getwindowpid "$window")
    [ "$(readlink "/proc/$pid/exe")" = /usr/bin/tesselo ] || fail "\"$1\" is not the installed program's"
    xdotool windowfocus --sync "$window" key "${@:2}"
    for tick in $(seq 100); do
        kill -0 "$pid" 2> /dev/null || return 0
        if [ "$1" = Combine ] && [ $((tick % 10)) -eq 0 ]; then
            xdotool windowfocus --sync "$window" key "${@:2}" 2> /dev/null || true
        fi
        sleep 0.1
    done
    fail "the program of \"$1\" did not end"
}

gio launch /usr/share/Thunar/sendto/tesselo-split.desktop "$work/files.d/report.doc"
answer "Tesselo - report.doc" 2 Return
pieces=$(cd "$work/files.d" && echo report.doc.*.split)
[ "$pieces" = "report.doc.001.split report.doc.002.split report.doc.003.split" ] || fail "pieces: $pieces"
grep -qx 'MaxSize=2' "$XDG_CONFIG_HOME/Oxwald/Tesselo.ini" || fail "the size was not saved"

rm "$work/files.d/report.doc"
type=$(xdg-mime query filetype "$work/files.d/report.doc.002.split")
[ "$type" = application/x-tesselo-piece ] || fail "the installed MIME database takes a piece for $type"
gio open "$work/files.d/report.doc.002.split"
answer Combine Return
cmp -s "$work/original" "$work/files.d/report.doc" || fail "the file was not rebuilt"
[ "$(ls "$work/files.d")" = report.doc ] || fail "left behind: $(ls "$work/files.d")"

remove > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; exit 1; }
while read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || fail "left after removal: $path"
done < "$work/files"
head -c 100 "$work/original" > "$work/files.d/report.doc.001.split"
type=$(xdg-mime query filetype "$work/files.d/report.doc.001.split")
[ "$type" != application/x-tesselo-piece ] || fail "the MIME type stays after removal"

echo "installed package: $failures failure(s)"
[ "$failures" -eq 0 ]
