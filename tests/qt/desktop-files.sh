#!/usr/bin/env bash
# Installs the Linux build into a fresh prefix and checks what the desktop finds there: the
# program, valid desktop entries that start it on any file (/Split) and on pieces (/Combine),
# the same for Dolphin's service menus, the MIME type of "*.split" in the rebuilt MIME
# database, and the icon at 16 and 32 pixels.
# Usage: desktop-files.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" > /dev/null
share=$prefix/share
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -x "$prefix/bin/tesselo" ] || fail "no program bin/tesselo"

# key FILE KEY: the value of KEY in FILE's first group that has it.
key() { sed -n "s/^$2=//p" "$1" | head -1; }

for entry in tesselo tesselo-split tesselo-combine; do
    file=$share/applications/$entry.desktop
    [ -f "$file" ] || { fail "no $entry.desktop"; continue; }
    desktop-file-validate "$file" || fail "$entry.desktop is not a valid desktop entry"
    [ "$(key "$file" Icon)" = tesselo ] || fail "$entry.desktop does not show the program icon"
done
# The file managers' actions: "/Split" on any file, "/Combine" on a piece.
check_action() {  # FILE SWITCH MIMETYPE
    [ -f "$1" ] || { fail "no $1"; return; }
    [ "$(key "$1" Exec)" = "tesselo $2 %f" ] || fail "$1 does not start tesselo $2 with the file"
    [ "$(key "$1" MimeType)" = "$3;" ] || fail "$1 is not offered for $3"
}
check_action "$share/applications/tesselo-split.desktop" /Split application/octet-stream
check_action "$share/applications/tesselo-combine.desktop" /Combine application/x-tesselo-piece
check_action "$share/kio/servicemenus/tesselo-split.desktop" /Split all/allfiles
check_action "$share/kio/servicemenus/tesselo-combine.desktop" /Combine application/x-tesselo-piece

# The MIME database that the installation rebuilt knows pieces by their ending.
grep -qx '[0-9]*:application/x-tesselo-piece:\*\.split' "$share/mime/globs2" ||
    fail "the MIME database of the prefix does not map *.split to application/x-tesselo-piece"

for size in 16 32; do
    icon=$share/icons/hicolor/${size}x${size}/apps/tesselo.png
    [ -f "$icon" ] || { fail "no ${size}x${size} icon"; continue; }
    file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
        fail "the ${size}x${size} icon is $(file -b "$icon")"
done

echo "desktop files: $failures failure(s)"
[ "$failures" -eq 0 ]
