// The one buffer through which the split and the combine move every byte.
#pragma once

#include "files/BlockFile.h"

#include <cstddef>
#include <memory>
#include <new>

// 1 MiB, chosen by measurement (bench/, docs/performance.md) and set in src/CMakeLists.txt:
// large enough that a copy runs at the speed of cp, small enough that memory stays the same
// whatever the size of the files.
constexpr std::size_t CopyBlockSize = TESSELO_COPY_BLOCK_SIZE;

// Writes all count bytes to the file. A write that takes only part is followed by another for
// the rest, so that the system can name what stopped it; one that takes nothing without an
// error raises EInOutError with ShortWriteCode.
void WriteWhole(BlockFile& file, const char* bytes, std::size_t count);

// A buffer of CopyBlockSize bytes on a page boundary: the system copies to and from such a
// buffer at twice the speed.
class BlockBuffer {
public:
    BlockBuffer() : bytes_(static_cast<char*>(::operator new[](CopyBlockSize, Alignment))) {}
    char* Bytes() const { return bytes_.get(); }

private:
    static constexpr std::align_val_t Alignment{4096};
    struct AlignedDelete {
        void operator()(char* bytes) const { ::operator delete[](bytes, Alignment); }
    };
    std::unique_ptr<char[], AlignedDelete> bytes_;
};

class CopyBlock {
public:
    // Reads up to count bytes (at most CopyBlockSize) from the file into the block. The block has
    // two buffers that take turns, so the bytes of the read before stay as they were while
    // another thread hashes them; a read that brings nothing leaves the turn as it was.
    std::size_t ReadFrom(BlockFile& file, std::size_t count);
    // Writes the first count bytes of the block to the file, whole.
    void WriteTo(BlockFile& file, std::size_t count) { WriteWhole(file, Bytes(), count); }
    // The bytes the last read brought.
    const char* Bytes() const { return bytes_[current_].Bytes(); }

private:
    BlockBuffer bytes_[2];
    int current_ = 0;
};
