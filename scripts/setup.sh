#!/usr/bin/env bash
# Installs what Tesselo needs on Debian 12 and leaves alone what is there already: when nothing
# is missing it changes nothing and needs no root.
#   bash scripts/setup.sh           everything: both programs and every test, and makes
#                                   32-bit Windows programs runnable under Wine on this kernel
#                                   (qemu-user through binfmt_misc)
#   bash scripts/setup.sh --linux   the Linux program and its tests: the compiler and build
#                                   tools, Qt, and the tools of its tests (an X server, the
#                                   desktop's file checks, strace); no Wine, no i386, no backports
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

linux_packages=(
    build-essential cmake ninja-build pkg-config python3 librsvg2-bin
    qt6-base-dev qt6-base-dev-tools libgl-dev libssl-dev zlib1g-dev libgtest-dev libbenchmark-dev
)
# What the Linux program's tests run: windows in an X server, the desktop files' checks, the
# file managers' menus, a full disk and a power cut, cloning file systems, the order of a
# combine's system calls, the complexity of the code.
linux_test_packages=(
    xvfb xdotool xauth x11-utils desktop-file-utils xdg-utils lintian caja-actions python3-nautilus
    e2fsprogs btrfs-progs xfsprogs util-linux coreutils procps file strace bash-completion clang-tidy
    par2
)
# The Windows program and its setup program (NSIS), Wine to run them, and the benchmark's tools and peers.
other_packages=(
    g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-tools libz-mingw-w64-dev
    wine wine64 wine32:i386 fonts-wine nsis
    imagemagick hyperfine time libgf-complete-dev
)
# From bookworm-backports: the qemu-user of bookworm fails with Wine.
backports_packages=(qemu-user qemu-user-binfmt)

everything=true
if [ "${1:-}" = --linux ]; then everything=false; fi

need_root() { [ "$(id -u)" -eq 0 ] || { echo "setup.sh: $1; run it as root" >&2; exit 1; }; }

# The packages of the list that are not installed.
missing() {
    local package
    for package; do
        [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2> /dev/null)" = installed ] || echo "$package"
    done
}

# bookworm-backports, on the same mirror the machine already uses for Debian.
add_backports() {
    local src=/etc/apt/sources.list.d/debian.sources uri
    uri=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' "$src" 2>/dev/null || true)
    [ -n "$uri" ] || uri=$(awk '/^deb / && $0 !~ /security/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    [ -n "$uri" ] || { echo "no Debian apt source found to derive backports from" >&2; exit 1; }
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" > /etc/apt/sources.list.d/tesselo-backports.sources
}

wanted=("${linux_packages[@]}" "${linux_test_packages[@]}")
if $everything; then wanted+=("${other_packages[@]}"); fi
mapfile -t to_install < <(missing "${wanted[@]}")
# bookworm's own qemu-user (7.2) counts as missing.
mapfile -t from_backports < <(if $everything; then
    for package in "${backports_packages[@]}"; do
        dpkg --compare-versions "$(dpkg-query -W -f '${Version}' "$package" 2> /dev/null)" ge 1:8 || echo "$package"
    done
fi)

if [ ${#to_install[@]} -gt 0 ] || [ ${#from_backports[@]} -gt 0 ]; then
    need_root "missing: ${to_install[*]} ${from_backports[*]}"
    if $everything; then
        if ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
        add_backports
    fi
    apt-get update -q
    if [ ${#to_install[@]} -gt 0 ]; then apt-get install -y -q --no-install-recommends "${to_install[@]}"; fi
    if [ ${#from_backports[@]} -gt 0 ]; then
        apt-get install -y -q --no-install-recommends -t bookworm-backports "${from_backports[@]}"
    fi
fi

# Register qemu-i386 with binfmt_misc (lost on every reboot, so checked on every run).
if $everything && [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    need_root "qemu-i386 is not registered with binfmt_misc"
    if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    fi
    conf=/usr/share/qemu/binfmt.d/qemu-i386.conf
    [ -f "$conf" ] || { echo "qemu-i386 binfmt description not found" >&2; exit 1; }
    grep -v '^#' "$conf" | grep . > /proc/sys/fs/binfmt_misc/register
fi
echo "setup: done"
