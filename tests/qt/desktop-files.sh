#!/usr/bin/env bash
# Installs the Linux build into a fresh prefix and checks what the desktops find there: the
# program and its manual page; valid desktop entries; the MIME type of "*.split" as xdg-mime
# resolves it from that prefix alone, with its own icon and "Combine with Tesselo" as its
# application, and no application of Tesselo's for any other type (application/octet-stream,
# the type of every file, above all); each file manager's actions where it reads them, with
# their commands and the files they are offered for; the icons at every size.
# Usage: desktop-files.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix share=$work/prefix/share
"$cmake" --install "$build" --prefix "$prefix" > /dev/null
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -x "$prefix/bin/tesselo" ] || fail "no program bin/tesselo"
warnings=$(man --warnings -l "$share/man/man1/tesselo.1.gz" 2>&1 > "$work/manual")
[ -z "$warnings" ] || fail "the manual page has faults: $warnings"
grep -q '^NAME' "$work/manual" || fail "the manual page does not render"

for entry in "$share"/applications/*.desktop "$share"/Thunar/sendto/*.desktop; do
    desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
done

# The MIME type and the applications, as the prefix alone gives them (GNOME's way: gio).
export XDG_DATA_DIRS=$share XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/config \
    XDG_CURRENT_DESKTOP=GNOME
head -c 100 /dev/urandom > "$work/report.doc.001.split"
type=$(xdg-mime query filetype "$work/report.doc.001.split")
[ "$type" = application/x-tesselo-piece ] || fail "a piece is of type $type"
icon=$(gio info -a standard::icon "$work/report.doc.001.split" | sed -n 's/^ *standard::icon: //p')
[ "${icon%%,*}" = application-x-tesselo-piece ] || fail "a piece shows the icons $icon"
default=$(xdg-mime query default application/x-tesselo-piece)
[ "$default" = tesselo-combine.desktop ] || fail "a piece opens with \"$default\""
default=$(xdg-mime query default application/octet-stream)
[ -z "$default" ] || fail "a file of unknown type opens with $default"
# The types the entries claim: pieces alone.
types=$(grep -v '^\[' "$share/applications/mimeinfo.cache")
[ "$types" = "application/x-tesselo-piece=tesselo-combine.desktop;" ] || fail "the entries claim: $types"

# The actions: FILE [GROUP] KEY=VALUE... each key holds that value in that group.
value() { awk -v group="[$2]" -v key="$3" '/^\[/ { in_group = ($0 == group) }
    in_group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"; }
check() {
    local file=$share/$1 group=$2 pair
    [ -f "$file" ] || { fail "no $1"; return; }
    shift 2
    for pair in "$@"; do
        [ "$(value "$file" "$group" "${pair%%=*}")" = "${pair#*=}" ] || fail "$1 [$group] has no $pair"
    done
}
# Dolphin's service menus.
check kio/servicemenus/tesselo-split.desktop "Desktop Entry" Type=Service "MimeType=all/allfiles;" \
    X-KDE-MaxNumberOfUrls=1 "Actions=split;"
check kio/servicemenus/tesselo-split.desktop "Desktop Action split" "Exec=tesselo /Split %f"
check kio/servicemenus/tesselo-combine.desktop "Desktop Entry" Type=Service \
    "MimeType=application/x-tesselo-piece;" X-KDE-MaxNumberOfUrls=1 "Actions=combine;"
check kio/servicemenus/tesselo-combine.desktop "Desktop Action combine" "Exec=tesselo /Combine %f"
# Nemo's actions: every file type but a folder's derives from application/octet-stream.
check nemo/actions/tesselo-split.nemo_action "Nemo Action" "Exec=tesselo /Split %F" Quote=double Selection=s \
    "Mimetypes=application/octet-stream;"
check nemo/actions/tesselo-combine.nemo_action "Nemo Action" "Exec=tesselo /Combine %F" Quote=double Selection=s \
    "Mimetypes=application/x-tesselo-piece;"
# Thunar's Send To menu: an entry without a MIME type is offered for any file.
check Thunar/sendto/tesselo-split.desktop "Desktop Entry" "Exec=tesselo /Split %f" MimeType=
check Thunar/sendto/tesselo-combine.desktop "Desktop Entry" "Exec=tesselo /Combine %f" \
    "MimeType=application/x-tesselo-piece;"
# The file-manager actions of PCManFM-Qt and Caja, and the GNOME Files extension, are run for
# real by file-manager-actions.sh.
for file in file-manager/actions/tesselo-split.desktop file-manager/actions/tesselo-combine.desktop \
    nautilus-python/extensions/tesselo.py; do
    [ -f "$share/$file" ] || fail "no $file"
done

for size in 16 24 32 48 64 128 256; do
    for icon in apps/tesselo mimetypes/application-x-tesselo-piece; do
        png=$share/icons/hicolor/${size}x${size}/$icon.png
        file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
            fail "${size}x${size}/$icon.png is $(file -b "$png")"
    done
done
for icon in apps/tesselo mimetypes/application-x-tesselo-piece; do
    file -b "$share/icons/hicolor/scalable/$icon.svg" | grep -q '^SVG Scalable Vector Graphics image' ||
        fail "scalable/$icon.svg is $(file -b "$share/icons/hicolor/scalable/$icon.svg")"
done

echo "desktop files: $failures failure(s)"
[ "$failures" -eq 0 ]
