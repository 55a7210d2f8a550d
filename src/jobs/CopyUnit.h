// How the split and the join move a range of bytes from one file into another: cloned where
// the file system shares blocks between files, copied inside the system or through the copy
// block elsewhere, and hashed either way.
#pragma once

#include "files/BlockFile.h"
#include "files/CopyBlock.h"
#include "proof/HashThread.h"

#include <cstdint>
#include <functional>

struct Copied {
    // The bytes now in the target.
    std::int64_t bytes = 0;
    // Of those, the ones written as data, not cloned: what a flush of the target has to write.
    std::int64_t written = 0;
    // True when the progress said stop; the target then holds a part that is of no use.
    bool stopped = false;
};

class CopyUnit {
public:
    // How the bytes that are not cloned are copied: through the copy block, or inside the system
    // where it can (CopyInKernel), each range then read back from the target for the hash, so
    // that they pass through the program once instead of twice. The join copies its pieces in
    // the kernel; the split through the block.
    enum class Route { Block, Kernel };

    explicit CopyUnit(Route route = Route::Block) : route_(route) {}
    // Told how many of the range's bytes are in the target so far, after each block; false
    // stops the copy.
    using Progress = std::function<bool(std::int64_t)>;

    // Puts the next length bytes of source, from its position, into target at its position, and
    // hands each of them to hash (when there is one) as it stands in the target: a range cloned
    // or copied in the kernel is read back from the target for it, on the hash's thread
    // (HashThread::AddFrom), so the hash proves what the target holds. Fewer bytes than length
    // only when the source ends sooner, or when progress stops the copy.
    Copied Copy(BlockFile& source, BlockFile& target, std::int64_t length, HashThread* hash, const Progress& progress);
    // The bytes written as data, not cloned, by every copy so far, up to the last progress told.
    std::int64_t Written() const { return written_; }

private:
    // Hands a range just cloned into the target to the hash as the target holds it: a short one
    // read back on the hash's thread, a long one read back here a block at a time, with its
    // progress. A stop in it is counted in copied.
    void HashCloned(BlockFile& target, std::int64_t cloned, HashThread& hash, Copied& copied, const Progress& progress);
    // Copies in the kernel what it can of the length bytes not yet in copied, a copy block at a
    // time, each handed to the hash as the target holds it, so that progress shows and a stop is
    // taken as often as through the block. Not for a range of one block or less: for a small
    // piece, reading it back on the hash thread costs more than the copy in the kernel saves.
    void CopyInSystem(BlockFile& source, BlockFile& target, std::int64_t length, HashThread* hash, Copied& copied,
                      const Progress& progress);

    CopyBlock block_;
    Route route_;
    std::int64_t written_ = 0;
};
