// A join that stopped before its end (stopped, failed, killed or cut off by a power cut) leaves
// its output (the join's part file, or the base path for a join of an earlier version) holding
// pieces 1 to K, perhaps with part of the next one, and the pieces from K + 1 on (perhaps from an
// earlier one, when the stop fell between a flush and the deletes) still beside it. This finds how far such a join
// came.
#pragma once

#include "files/BlockFile.h"
#include "jobs/CheckPieceSet.h"
#include "proof/CheckFile.h"

#include <cstdint>
#include <optional>

struct JoinedStart {
    // Pieces 1 to joined are in the file whole: proven against the check file where there is
    // one, and by their lengths and the pieces still there where there is none.
    std::int32_t joined = 0;
    // Their bytes; anything after them is a torn piece.
    std::int64_t length = 0;
};

// How far the stopped join that output (at outputPath) holds came, read from output (open for
// reading, at its start). Raises NotTheJoinedStart, naming it, when output cannot be the start of
// the set's own join.
JoinedStart FindJoinedStart(BlockFile& output, const std::string& outputPath, const CheckedSet& set,
                            const std::optional<CheckFacts>& facts);
