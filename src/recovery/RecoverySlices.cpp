#include "recovery/RecoverySlices.h"

#include "recovery/RegionMultiply.h"

#include <algorithm>
#include <new>

RecoverySlices::RecoverySlices(std::vector<Galois16::Value> constants, std::uint32_t recoveryCount,
                               std::int64_t rangeLength)
    : constants_(std::move(constants)), length_(rangeLength)
{
    // From calloc: the system hands a large block over as fresh pages, zeros already, so that
    // each page is first touched by the multiply on the writer's threads, not by a fill of
    // the whole range here before the first piece is written.
    for (std::uint32_t exponent = 0; exponent < recoveryCount; ++exponent) {
        ranges_.emplace_back(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(rangeLength), 1)));
        if (!ranges_.back() && rangeLength > 0) throw std::bad_alloc();
    }
}

void RecoverySlices::StartRange(std::int64_t start)
{
    start_ = start;
    for (auto& range : ranges_) std::fill_n(range.get(), length_, std::uint8_t{0});
}

void RecoverySlices::Add(std::uint32_t input, std::int64_t offset, const std::uint8_t* bytes, std::size_t count)
{
    const std::int64_t from = std::max(offset, start_);
    const std::int64_t to = std::min(offset + static_cast<std::int64_t>(count), start_ + length_);
    if (from >= to) return;
    bytes += from - offset;
    const auto at = static_cast<std::size_t>(from - start_);
    // Ranges start on even offsets; only a slice's end can fall in a word, whose other byte is a zero.
    const auto whole = static_cast<std::size_t>(to - from) & ~std::size_t{1};
    const std::uint8_t lastWord[2] = {bytes[to - from - 1], 0};
    const bool odd = whole < static_cast<std::size_t>(to - from);
    Galois16::Value factor = 1;
    for (auto& range : ranges_) {
        MultiplyAccumulate(factor, bytes, range.get() + at, whole);
        if (odd) MultiplyAccumulate(factor, lastWord, range.get() + at + whole, 2);
        factor = Galois16::Multiply(factor, constants_[input]);
    }
}
