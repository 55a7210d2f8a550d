#pragma once

#include "files/BlockFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include <cstdint>
#include <optional>
#include <string>

// The pieces of a set that lie beside its base path, from the first one there to the last, held
// by their ordinals alone, so that a set of any number of pieces costs the same memory.
struct CheckedSet {
    std::string basePath;
    // The first and the last piece there, with none missing between; both 0 when the set has none.
    std::int32_t first = 0;
    std::int32_t last = 0;
    // How many pieces the whole set has: as the check file lists, or up to the last one there.
    std::int32_t count = 0;
    // What every piece but the last holds; 0 when no piece there tells (only the last is left
    // and there is no check file).
    std::int64_t pieceLength = 0;
    // What the last piece there holds.
    std::int64_t lastLength = 0;

    bool Empty() const { return first == 0; }
    std::int64_t LengthOf(std::int32_t ordinal) const { return ordinal == last ? lastLength : pieceLength; }
    std::string NameOf(std::int32_t ordinal) const { return MakePieceName(basePath, ordinal); }
};

// How the check knows each piece.
enum class PieceLook {
    // As its name shows it, without opening it: before the output is created or touched, so
    // that a set that plainly cannot be joined is refused with every file as it was, at the
    // cost of one look per piece.
    ByName,
    // Opened for reading, as the join will open it: once the set is locked.
    Opened,
};

// The pieces of the set under basePath, once the whole set has been found fit to be joined into
// the file target (as it stands now, or missing): no gap among the pieces there, and no piece of
// the set beyond one; every piece but the last as long as the others, the last not longer and
// not empty; each a regular file (with PieceLook::Opened, one that can be opened for reading); no
// two names for one file among the pieces and the target. With the facts of a check file: every
// piece it lists from the first one there to the last there, no piece it does not list, each of
// the length it gives. Raises a failure that names the file at fault otherwise. Opens nothing but
// the pieces, for reading.
CheckedSet CheckPieceSet(const std::string& basePath, const FileFacts& target, const std::optional<CheckFacts>& facts,
                         PieceLook look);
