// The application object's title before the program gives it one, as the program file names it.
#pragma once

#include <string>

// The title a program file's name gives: its folder removed, cut at the first period, every
// letter after the first in lower case ("C:\Apps\TESSELO.EXE" gives "Tesselo").
std::string DefaultApplicationTitle(const std::string& programFileName);
