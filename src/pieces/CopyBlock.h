// The one buffer through which the split and the combine move every byte.
#pragma once

#include "BlockFile.h"

#include <cstddef>
#include <memory>
#include <new>

// Chosen by measurement (bench/, docs/performance.md): large enough that a copy runs at the
// speed of cp, small enough that memory stays the same whatever the size of the files.
constexpr std::size_t CopyBlockSize = 1024 * 1024;

class CopyBlock {
public:
    CopyBlock() : bytes_(static_cast<char*>(::operator new[](CopyBlockSize, BlockAlignment))) {}

    // Reads up to count bytes (at most CopyBlockSize) from the file into the block.
    std::size_t ReadFrom(BlockFile& file, std::size_t count);
    // Writes the first count bytes of the block to the file. A write that takes only part is
    // followed by another for the rest, so that the system can name what stopped it; one that
    // takes nothing without an error raises EInOutError with ShortWriteCode.
    void WriteTo(BlockFile& file, std::size_t count);
    // The bytes the last read brought.
    const char* Bytes() const { return bytes_.get(); }

private:
    // On a page boundary: the system copies to and from such a buffer at twice the speed.
    static constexpr std::align_val_t BlockAlignment{4096};
    struct AlignedDelete {
        void operator()(char* bytes) const { ::operator delete[](bytes, BlockAlignment); }
    };
    std::unique_ptr<char[], AlignedDelete> bytes_;
};
