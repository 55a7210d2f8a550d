#pragma once

#include "recovery/RecoveryWriter.h"

#include <cstdint>
#include <string>

// What the split tells about its progress; the default follows it silently to the end.
class SplitReceiver {
public:
    virtual ~SplitReceiver() = default;
    // After each block written: the piece being written, the bytes written so far and all that
    // the split will write. Answering false stops the split.
    virtual bool OnSplitProgress(const std::string& piece, std::int64_t written, std::int64_t total)
    {
        (void)piece;
        (void)written;
        (void)total;
        return true;
    }
    // Before anything is written, when pieces of the source's name lie beside it already (from
    // firstPiece to lastPiece, by name): whether to replace that earlier set. The default keeps it.
    virtual bool OnReplaceEarlierSet(const std::string& firstPiece, const std::string& lastPiece)
    {
        (void)firstPiece;
        (void)lastPiece;
        return false;
    }
};

// Recovery files asked of a split: as many recovery slices as pieces that may be lost (one slice
// is one piece), given as a count or as a percentage of the pieces (rounded up). None by default.
struct RecoveryRequest {
    std::uint32_t pieces = 0;
    bool percent = false;
    // The most memory the recovery slices take at once; the rest is worked out in further passes.
    std::int64_t memoryBudget = RecoveryMemoryBudget;

    // The recovery slices for a set of count pieces: never more than the pieces.
    std::uint32_t SlicesFor(std::int32_t count) const;
};

// Cuts the file at sourcePath into pieces of at most sizeText K each, written next to it as
// sourcePath.001.split, sourcePath.002.split, ..., with the check file of the set. The source is
// only read. An earlier set of the same name is replaced whole, once the receiver says so.
// Returns false when the receiver kept an earlier set or stopped the split; the pieces written
// by this run are then removed again, as they are when the split fails. With recovery asked,
// the recovery files are written beside the pieces and listed in the check file.
bool SplitFile(const std::string& sourcePath, const std::string& sizeText, SplitReceiver& receiver,
               const RecoveryRequest& recovery = {});
