/*
 * Moves blocks between files and memory: each read goes into the other of two buffers, leaving the
 * block read before it untouched, and writes repeat until complete.
 */
#include "CopyBlock.h"

#include "failures/Failures.h"

#include <algorithm>

std::size_t CopyBlock::ReadFrom(BlockFile& file, std::size_t count)
{
    current_ = 1 - current_;
    return ReadBlock(file, bytes_[current_].get(), std::min(count, CopyBlockSize));
}

void WriteWhole(BlockFile& file, const char* bytes, std::size_t count)
{
    for (std::size_t written = 0; written < count;) {
        const std::size_t put = WriteBlock(file, bytes + written, count - written);
        // Without this, a write that takes nothing would loop forever.
        if (put == 0) throw EInOutError(ShortWriteCode);
        written += put;
    }
}
