// The Windows program's command line comes from GetCommandLineA.
#include "CommandLine.h"

#include <windows.h>

std::string CommandArgument(int n)
{
    return ArgumentOfCommandLine(GetCommandLineA(), n);
}
