#pragma once

#include "BlockFile.h"
#include "CheckFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CheckedPiece {
    std::string name;
    std::int32_t ordinal;
    std::int64_t length;
};

// The pieces of a set that lie beside its base path, from the first one there to the last.
struct CheckedSet {
    // The pieces there, in order, without a gap; empty when the set has none.
    std::vector<CheckedPiece> pieces;
    // How many pieces the whole set has: as the check file lists, or up to the last one there.
    std::int32_t count = 0;
    // What every piece but the last holds; 0 when no piece there tells (only the last is left
    // and there is no check file).
    std::int64_t pieceLength = 0;

    std::int32_t First() const { return pieces.empty() ? 0 : pieces.front().ordinal; }
};

// The pieces of the set under basePath, once the whole set has been found fit to be joined into
// the file target (as it stands now, or missing): no gap among the pieces there, and no piece of
// the set beyond one; every piece but the last as long as the others, the last not longer and
// not empty; each a regular file that can be opened for reading; no two names for one file among
// the pieces and the target. With the facts of a check file: every piece it lists from the first
// one there to the last there, no piece it does not list, each of the length it gives. Raises a
// failure that names the file at fault otherwise. Opens nothing but the pieces, for reading.
CheckedSet CheckPieceSet(const std::string& basePath, const FileFacts& target, const std::optional<CheckFacts>& facts);
