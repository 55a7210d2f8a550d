#pragma once

#include "BlockFile.h"

#include <cstdint>
#include <string>
#include <vector>

struct CheckedPiece {
    std::string name;
    std::int64_t length;
};

// The pieces of the set under basePath, from ordinal 1 on, once the whole set has been found fit
// to be joined into the file target (as it stands now, or missing): no gap, and no piece of
// the set beyond one; every piece but the last as long as the first, the last not longer and
// not empty; each a regular file that can be opened for reading; no two names for one file
// among the pieces and the target. Raises a failure that names the file at fault otherwise.
// Opens nothing but the pieces, for reading; empty when the set has no piece at all.
std::vector<CheckedPiece> CheckPieceSet(const std::string& basePath, const FileFacts& target);
