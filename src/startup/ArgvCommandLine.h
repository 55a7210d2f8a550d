// The command line on Linux: the arguments as the shell split them (argv), argument 0 being
// the program's name.
#pragma once

#include <string>
#include <vector>

// Runs Tesselo for these arguments (StartTesselo, with CommandArgument reading them); returns
// its exit code.
int StartTesseloWithArguments(std::vector<std::string> arguments);
