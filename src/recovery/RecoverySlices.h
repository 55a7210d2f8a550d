// The recovery arithmetic of a set: recovery slice e is the sum over the input slices i of
// c_i^e times slice i, c_i being the constant of i's place in File-ID order. One range of every
// recovery slice is held at a time, so that the memory it takes is bounded whatever the slices'
// size; the same range of each input slice is added to it, in any order.
#pragma once

#include "recovery/Galois16.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class RecoverySlices {
public:
    // constants: that of each input slice, by its place; rangeLength: a multiple of 4.
    RecoverySlices(std::vector<Galois16::Value> constants, std::uint32_t recoveryCount, std::int64_t rangeLength);

    // Empties the range held and moves it to start at that offset of every slice.
    void StartRange(std::int64_t start);
    std::int64_t RangeStart() const { return start_; }
    std::int64_t RangeLength() const { return length_; }

    // Adds bytes found at offset in input slice `input` (its place); of them, those that fall in
    // the range held. The slice's bytes beyond its end count as zeros: they are never added.
    void Add(std::uint32_t input, std::int64_t offset, const std::uint8_t* bytes, std::size_t count);

    // The range held of the recovery slice of this exponent.
    const std::uint8_t* Range(std::uint32_t exponent) const { return ranges_[exponent].get(); }

private:
    struct FreeBytes {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };

    std::vector<Galois16::Value> constants_;
    std::int64_t start_ = 0, length_;
    std::vector<std::unique_ptr<std::uint8_t[], FreeBytes>> ranges_;
};
