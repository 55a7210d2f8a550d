#!/usr/bin/env bash
# Installs Tesselo with its setup program, silently, into a new Wine prefix of its own under
# DIR, on a desktop of its own (desktop.sh); checks the installation and uninstalls it with
# InstallerTest.exe, then checks what the uninstaller left once every process has ended; then
# twice more, installed and uninstalled the way Apps & features does it, answering its question.
#   installer.sh SETUP.exe InstallerTest.exe DIR
set -euo pipefail
setup=$1 test=$2 dir=$(realpath -m "$3")
here=$(dirname "$0")
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

rm -rf "$dir"
trap 'bash "$here/desktop.sh" stop "$dir/desktop" "$dir/prefix"' EXIT
bash "$here/desktop.sh" start "$dir/desktop" "$dir/prefix" >/dev/null
. "$dir/desktop/environment"

# Runs the tests FILTER picks; a filter that picks none fails, so that a renamed test is missed loudly.
check() {
    wine "$test" --gtest_filter="$1" | tee "$dir/check.log"
    grep -q '^\[  PASSED  \] [1-9]' "$dir/check.log"
}

wine "$setup" /S
wineserver -w
check 'Installed.*:Uninstall.*'
# The uninstaller finishes from a copy of itself: wait for everything in the prefix to end.
wineserver -w
check 'Uninstalled.*'

# Installed again each time, with the folder on the PATH, uninstalled with the question about
# the remembered size: No, Yes.
for answer in No Yes; do
    wine "$setup" /S /PATH
    wineserver -w
    check 'OnThePath.*'
    check "Answers/AskingUninstall.*/$answer"
    wineserver -w
    check 'Uninstalled.LeavesNothing'
done
