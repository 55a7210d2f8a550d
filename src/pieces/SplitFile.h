#pragma once

#include <cstdint>
#include <string>

// What the split tells about its progress; the default follows it silently to the end.
class SplitReceiver {
public:
    virtual ~SplitReceiver() = default;
    // After each block written: the bytes written so far and all that the split will write.
    // Answering false stops the split.
    virtual bool OnSplitProgress(std::int64_t written, std::int64_t total)
    {
        (void)written;
        (void)total;
        return true;
    }
};

// Cuts the file at sourcePath into pieces of at most sizeText K each, written next to it as
// sourcePath.001.split, sourcePath.002.split, ... The source is only read. Returns false when
// the receiver stopped the split; the pieces written by this run are then removed again.
bool SplitFile(const std::string& sourcePath, const std::string& sizeText, SplitReceiver& receiver);
