// A set as it travels: 2.5 K split at 1 K into pieces of 1024, 1024 and 512 bytes with their
// check file, the source gone. The tests of the check file, of the set check and of a stopped
// join start from it.
#pragma once

#include "Recorder.h"
#include "TestFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t SourceLength = 2560;

struct SplitSet {
    SplitSet();
    std::string Piece(std::int32_t ordinal) const;
    std::string PieceBytes(std::int32_t ordinal) const { return source.substr((ordinal - 1) * 1024, 1024); }
    std::string CheckFile() const;

    TempFolder folder;
    std::string base = folder / "data.bin";
    std::string source = PatternBytes(SourceLength, 7);
};

// A combine of the set from its last piece that is to end with the source whole, every piece
// and the check file gone.
void ExpectJoinedWhole(const SplitSet& set, Recorder& recorder);
