// What the recovery files beside a set say, read from files that may come from anyone: only
// packets whose MD5 is right are taken, and of those only the recovery set's own; what a packet
// says is checked before anything is sized by it, so that no file can make a read crash, hang or
// take more memory than RecoveryMemoryBudget.
#pragma once

#include "recovery/Par2Format.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The memory the reading and the rebuild may take at most, whatever the set's size: well within
// what a 32-bit program can hold.
constexpr std::uint64_t RecoveryMemoryBudget = 256u << 20;

struct RecoverableFile {
    Par2::Id id{};
    Md5Digest md5{};
    // The MD5 of its first 16 KiB, which its File ID is made of.
    Md5Digest md5First16KiB{};
    std::uint64_t length = 0;
    std::string name;
    // Its slices' MD5s, where the files held them.
    std::vector<Md5Digest> sliceMd5;
};

// A recovery slice: where its bytes lie, right as its packet's MD5 proved them.
struct RecoverySliceAt {
    std::string file;
    std::int64_t offset = 0;
    std::uint16_t exponent = 0;
};

struct RecoverySet {
    std::uint64_t sliceSize = 0;
    // In the set's order, by which its slices are numbered.
    std::vector<RecoverableFile> files;
    // One for each exponent found.
    std::vector<RecoverySliceAt> recovery;
    // The recovery files that gave nothing to the set, each with why, for the user.
    std::vector<std::pair<std::string, std::string>> unusable;

    // The number of slices of a file of this length.
    std::uint64_t SlicesOf(std::uint64_t length) const { return length / sliceSize + (length % sliceSize != 0); }
};

// Reads the recovery files given (paths, the index first where there is one) for the set whose
// files isPiece accepts by name, most of them where several sets are there; a set without files
// where none holds one. Raises RecoveryFileRefused, naming the file, where the set's packets do
// not add up or would need more memory than the budget.
RecoverySet ReadRecoverySet(const std::vector<std::string>& paths,
                            const std::function<bool(const std::string& name)>& isPiece);
