// The Windows program's entry: the command line comes from GetCommandLineA.
#include "Tesselo.h"
#include "startup/CommandLine.h"

#include <windows.h>

#include <commctrl.h>

std::string CommandArgument(int n)
{
    return ArgumentOfCommandLine(GetCommandLineA(), n);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return StartTesselo();
}
