/*
 * Reads go into the buffer not in use, and writes repeat until the whole count is taken.
 */
#include "files/CopyBlock.h"

#include "failures/Failures.h"

#include <algorithm>

std::size_t CopyBlock::ReadFrom(BlockFile& file, std::size_t count)
{
    const std::size_t got = ReadBlock(file, bytes_[1 - current_].Bytes(), std::min(count, CopyBlockSize));
    if (got > 0) current_ = 1 - current_;
    return got;
}

void WriteWhole(BlockFile& file, const char* bytes, std::size_t count)
{
    for (std::size_t written = 0; written < count;) {
        const std::size_t put = WriteBlock(file, bytes + written, count - written);
        // Without this, a write that takes nothing would repeat forever.
        if (put == 0) throw EInOutError(ShortWriteCode);
        written += put;
    }
}
