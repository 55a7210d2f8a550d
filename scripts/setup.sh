#!/usr/bin/env bash
# Installs everything Tesselo needs to build and test on Debian 12, as root, and makes
# 32-bit Windows programs runnable under Wine on this kernel (qemu-user through binfmt_misc).
# Idempotent: safe to run on every build.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

need_root() { [ "$(id -u)" -eq 0 ] || { echo "setup.sh must run as root" >&2; exit 1; }; }
need_root

# bookworm-backports, on the same mirror the machine already uses for Debian.
add_backports() {
    local src=/etc/apt/sources.list.d/debian.sources uri
    uri=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' "$src" 2>/dev/null || true)
    [ -n "$uri" ] || uri=$(awk '/^deb / && $0 !~ /security/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    [ -n "$uri" ] || { echo "no Debian apt source found to derive backports from" >&2; exit 1; }
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" > /etc/apt/sources.list.d/tesselo-backports.sources
}

packages=(
    build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev librsvg2-bin
    g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-tools
    wine wine64 wine32:i386 fonts-wine
    qt6-base-dev qt6-base-dev-tools libgl-dev
    xvfb xdotool xauth x11-utils imagemagick hyperfine desktop-file-utils xdg-utils
    lintian caja-actions python3-nautilus
    e2fsprogs util-linux coreutils python3 file time strace
)

if ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
add_backports
apt-get update -q
apt-get install -y -q --no-install-recommends "${packages[@]}"
apt-get install -y -q --no-install-recommends -t bookworm-backports qemu-user qemu-user-binfmt

# Register qemu-i386 with binfmt_misc (lost on every reboot, so done on every run).
if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
fi
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    conf=/usr/share/qemu/binfmt.d/qemu-i386.conf
    [ -f "$conf" ] || { echo "qemu-i386 binfmt description not found" >&2; exit 1; }
    grep -v '^#' "$conf" | grep . > /proc/sys/fs/binfmt_misc/register
fi
echo "setup: done"
