#pragma once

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

// Cuts the file at sourcePath into pieces of at most sizeText K each, written next to it as
// sourcePath.001.split, sourcePath.002.split, ..., with the check file of the set. The source is
// only read. An earlier set of the same name is replaced whole, once the receiver says so.
// Returns false when the receiver kept an earlier set or stopped the split; the pieces written
// by this run are then removed again, as they are when the split fails.
bool SplitFile(const std::string& sourcePath, const std::string& sizeText, SplitReceiver& receiver);
