// The recovery files asked of a split as a user writes it, after -r or in the split dialog's field.
#pragma once

#include "jobs/SplitFile.h"

#include <string>

// "2" or "10%": a whole number of pieces that may be lost, 1 to 32768, or a percentage of the
// pieces, 1% to 100%. Raises NotARecoveryCount, quoting the word, for anything else.
RecoveryRequest ReadRecoveryWord(const std::string& word);
