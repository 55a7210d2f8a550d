// How long a name the system can open: the split asks it of its longest piece name before it
// writes any piece, so that every piece it writes is one the combine can open again.
#pragma once

#include <string>

// True when the system can open a file under this name and under the full form of it that the
// combine works with (ExpandLongFileName). A name whose folder cannot be looked up fits: its
// open reports what is wrong with it.
bool NameFitsSystem(const std::string& name);
