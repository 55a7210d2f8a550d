// Tesselo in a terminal: the commands a shell, a script or an SSH session runs, which need no
// display. They run before any window object exists.
#pragma once

#include <string>

// Whether the first argument asks for a terminal command ("split", "combine", "verify") or
// for the help or the version.
bool IsTerminalCommand(const std::string& word);

// Runs it with the program's arguments (argv[1] being the command); returns the exit code.
int RunTerminalCommand(int argc, char* argv[]);

// A start that would open a window, where there is no display to open it on: says so on
// standard error with the usage lines of the help, and returns the exit code of a wrong
// command line.
int ShowUsageWithoutDisplay();
