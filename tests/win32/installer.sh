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

wine "$setup" /S
wineserver -w
wine "$test" --gtest_filter='Installed.*:Uninstall.*'
# The uninstaller finishes from a copy of itself: wait for everything in the prefix to end.
wineserver -w
wine "$test" --gtest_filter='Uninstalled.*'

# Installed again each time, uninstalled with the question about the remembered size: No, Yes.
for answer in No Yes; do
    wine "$setup" /S
    wineserver -w
    wine "$test" --gtest_filter="Answers/AskingUninstall.*/$answer"
    wineserver -w
    wine "$test" --gtest_filter='Uninstalled.NothingTheSetupProgramMadeIsLeft'
done
