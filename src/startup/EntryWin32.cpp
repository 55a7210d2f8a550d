// The Windows program's entry.
#include "Tesselo.h"
#include "failures/Failures.h"
#include "startup/CarriedArgument.h"
#include "startup/CommandLine.h"
#include "toolkit/Application.h"

#include <windows.h>

#include <commctrl.h>

namespace {

// Where the code page is not UTF-8 (Windows before 10 version 1903 ignores the manifest's), a
// path that it cannot carry would reach the program as a look-alike: another file, or none.
bool PathCarriedExactly()
{
    if (GetACP() == CP_UTF8) return true;
    const std::string command = CommandArgument(1);
    if (command != "/Split" && command != "/Combine" && command != "/Verify") return true;
    return ArgumentCarriedExactly(GetCommandLineW(), GetCommandLineA(), 2, GetACP());
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!PathCarriedExactly()) {
        Application::ShowFailure(NameNotCarried());
        return 1;
    }
    return StartTesselo();
}
