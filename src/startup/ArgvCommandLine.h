// The start of the Linux program: the arguments as the shell split them (argv), argument 0
// being the program's name.
#pragma once

#include <string>
#include <vector>

// Runs Tesselo for these arguments (StartTesselo, with CommandArgument reading them) under the
// title "Tesselo"; returns its exit code.
int StartTesseloWithArguments(std::vector<std::string> arguments);
