// The combine's first phase where a set has recovery files: its missing and damaged pieces
// rebuilt, after the receiver's yes, before the join looks at the set.
#pragma once

#include "jobs/CombinePieces.h"

#include <optional>
#include <string>
#include <vector>

// Nothing when the join is to go on: nothing was lost, the set has no recovery files, a join of
// it stopped earlier, or every lost piece was rebuilt (damagedKept then names the damaged copies
// kept, to go once the join is done). Declined or Stopped as the receiver answered, with every
// file as it was. Raises NoRecoverySet or RecoveryTooSmall where the recovery files cannot
// rebuild the pieces, with every file as it was.
std::optional<CombineResult> RebuildBeforeJoin(const std::string& piecePath, CombineReceiver& receiver,
                                               std::vector<std::string>& damagedKept);
