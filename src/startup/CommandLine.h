// The arguments of the command line.
#pragma once

#include <string>

// The longest argument taken; longer stretches go on as the next argument.
constexpr std::size_t MaxArgumentLength = 4096;

// Argument n (0 is the program's name) of a Windows command line: words are separated by
// bytes 1 to 32; quote characters group a stretch with separators and are dropped. Empty when
// the line has fewer words.
std::string ArgumentOfCommandLine(const char* commandLine, int n);

// Argument n of this run (n of 1 or more); empty when there is none.
std::string CommandArgument(int n);
