// The Linux program's entry: the arguments come from argv, as the shell split them.
#include "startup/ArgvCommandLine.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* HelpText =
    "Usage: tesselo /Split FILE\n"
    "       tesselo /Combine PIECE\n"
    "\n"
    "Cuts FILE into numbered pieces of at most a chosen size (FILE.001.split, FILE.002.split, ...),\n"
    "or joins the set that PIECE belongs to back into the file, deleting each piece once its bytes\n"
    "are safely on the disk. Each run shows one small dialog; started without a switch, Tesselo\n"
    "shows its About box. The file manager starts it from its context menu.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char* argv[])
{
    // What a Linux user asks a program first is answered on the terminal, without a window.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(HelpText, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("Tesselo " TESSELO_VERSION "\n", stdout);
        return 0;
    }

    std::vector<std::string> arguments(argv, argv + argc);
    // Qt takes options of its own (-style, -platform ...) out of the arguments it is given: it
    // gets the program's name alone, so that every argument stays Tesselo's.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    // The desktop shows the windows under the program's own entry (Wayland's app id).
    QGuiApplication::setDesktopFileName("tesselo");
    return StartTesseloWithArguments(std::move(arguments));
}
