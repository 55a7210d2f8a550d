// The Linux program's entry: the arguments come from argv, as the shell split them.
#include "startup/ArgvCommandLine.h"

#include "terminal/TerminalCommand.h"

#include <QApplication>

#include <cstdlib>

namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Whether Qt has a display to open the window on, as Qt picks its platform: one named in
// QT_QPA_PLATFORM (offscreen, xcb, wayland ...) is the caller's choice, taken as it is; without
// one, Qt looks for an X or a Wayland display. Without any, Qt would abort the program.
bool HasDisplay()
{
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[])
{
    // The help, the version and the terminal's commands run without a window: before any
    // window object exists, so that they need no display.
    if (argc > 1 && IsTerminalCommand(argv[1])) return RunTerminalCommand(argc, argv);
    if (!HasDisplay()) return ShowUsageWithoutDisplay();

    std::vector<std::string> arguments(argv, argv + argc);
    // Qt takes options of its own (-style, -platform ...) out of the arguments it is given: it
    // gets the program's name alone, so that every argument stays Tesselo's.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    // The desktop shows the windows under the program's own entry (Wayland's app id).
    QGuiApplication::setDesktopFileName("tesselo");
    return StartTesseloWithArguments(std::move(arguments));
}
