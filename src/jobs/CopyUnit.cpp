#include "jobs/CopyUnit.h"

#include "files/CloneRange.h"
#include "files/CopyInKernel.h"

#include <algorithm>

namespace {

// Cloned in steps of this many bytes, so that progress shows and a stop is taken between them.
constexpr std::int64_t CloneStep = 64 * 1024 * 1024;
// A cloned range up to this size (a piece of a few MiB) is read back on the hash thread, so that
// the copy goes on to clone the next one meanwhile and the disk reads both at once: the system
// starts reading a range this size whole as soon as it is cloned. A longer range is read back
// here a block at a time, each block hashed on the thread while the next is read, as a thread
// that read and hashed it in turn would leave the disk idle while it hashed. 4 MiB, set in
// src/CMakeLists.txt.
constexpr std::int64_t HandOverRange = TESSELO_HAND_OVER_RANGE;

std::size_t BlockOf(std::int64_t left)
{
    return static_cast<std::size_t>(std::min<std::int64_t>(left, CopyBlockSize));
}

}  // namespace

Copied CopyUnit::Copy(BlockFile& source, BlockFile& target, std::int64_t length, HashThread* hash,
                      const Progress& progress)
{
    Copied copied;
    while (!copied.stopped && copied.bytes < length) {
        const std::int64_t cloned = CloneRange(source, target, std::min(length - copied.bytes, CloneStep),
                                               hash != nullptr);
        if (cloned == 0) break;
        if (hash) HashCloned(target, cloned, *hash, copied, progress);
        if (copied.stopped) break;
        copied.bytes += cloned;
        copied.stopped = !progress(copied.bytes);
    }
    if (route_ == Route::Kernel && length > static_cast<std::int64_t>(CopyBlockSize))
        CopyInSystem(source, target, length, hash, copied, progress);
    // What is neither cloned nor copied in the kernel (all of it, on most file systems, for the
    // split) is copied through the block.
    while (!copied.stopped && copied.bytes < length) {
        const std::size_t got = block_.ReadFrom(source, BlockOf(length - copied.bytes));
        if (got == 0) break;
        if (hash) hash->Add(block_.Bytes(), got);
        block_.WriteTo(target, got);
        copied.bytes += static_cast<std::int64_t>(got);
        copied.written += static_cast<std::int64_t>(got);
        written_ += static_cast<std::int64_t>(got);
        copied.stopped = !progress(copied.bytes);
    }
    return copied;
}

void CopyUnit::HashCloned(BlockFile& target, std::int64_t cloned, HashThread& hash, Copied& copied,
                          const Progress& progress)
{
    if (cloned <= HandOverRange) {
        hash.AddFrom(target, PositionOf(target) - cloned, cloned);
        return;
    }
    const std::int64_t end = PositionOf(target);
    MoveTo(target, end - cloned);
    for (std::int64_t read = 0; read < cloned;) {
        const std::size_t got = block_.ReadFrom(target, BlockOf(cloned - read));
        // A target cut meanwhile leaves the hash short, and so wrong.
        if (got == 0) break;
        hash.Add(block_.Bytes(), got);
        read += static_cast<std::int64_t>(got);
        if (!progress(copied.bytes + read)) {
            copied.bytes += read;
            copied.stopped = true;
            return;
        }
    }
    MoveTo(target, end);
}

void CopyUnit::CopyInSystem(BlockFile& source, BlockFile& target, std::int64_t length, HashThread* hash,
                            Copied& copied, const Progress& progress)
{
    while (!copied.stopped && copied.bytes < length) {
        const std::int64_t moved = CopyInKernel(source, target, static_cast<std::int64_t>(BlockOf(length - copied.bytes)));
        if (moved == 0) break;
        if (hash) hash->AddFrom(target, PositionOf(target) - moved, moved);
        copied.bytes += moved;
        copied.written += moved;
        written_ += moved;
        copied.stopped = !progress(copied.bytes);
    }
}
