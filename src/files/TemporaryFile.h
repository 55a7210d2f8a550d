// Files written under a name of their own until they are whole, then renamed into place.
#pragma once

#include "files/BlockFile.h"

#include <string>

// Creates a file under a name that no file had, and says which in temporary: first, while it is
// free, then randomStart followed by five random letters or digits. A file already under a name
// (a leftover of a run that was killed, someone else's in a shared folder) is never opened.
// Both names must be no longer than the final name, so that whenever that fits, these fit.
BlockFile CreateTemporary(const std::string& first, const std::string& randomStart, Permissions permissions,
                          std::string& temporary);
