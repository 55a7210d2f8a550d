// How lost input slices follow from the recovery slices at hand and the input slices that are
// not lost. Recovery slice e is the sum over every input slice i of constant(i)^e × slice(i), so
// the lost slices solve a square system; it is solved once here, in the field, and what remains
// is region arithmetic: each lost slice is a weighted sum of the slices at hand, taken a range at
// a time so that memory stays bounded whatever the slice size.
#pragma once

#include "recovery/Galois16.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LostSlices {
public:
    // constants: those of every input slice, in order; lost: the indices of the lost ones,
    // distinct; exponents: those of the recovery slices at hand. Where they cannot solve for every
    // lost slice (too few, or too few independent ones), Shortfall() says by how many.
    LostSlices(const std::vector<Galois16::Value>& constants, const std::vector<std::uint32_t>& lost,
               const std::vector<std::uint16_t>& exponents);

    // The bytes of field elements the solution holds, for lost lost slices, inputs input slices
    // and recovery recovery slices at hand: what a caller checks against its budget first.
    static std::uint64_t MemoryNeeded(std::uint64_t lost, std::uint64_t inputs, std::uint64_t recovery);

    // How many more independent recovery slices the lost slices need; 0 when they are solved.
    std::size_t Shortfall() const { return shortfall_; }
    // The recovery slices the solution reads, as indices into the exponents given.
    const std::vector<std::uint32_t>& RecoveryUsed() const { return recoveryUsed_; }

    // Adds to each lost slice's range (outputs, in the order lost was given) its share of the same
    // range of input slice input, which is not lost.
    void AddInput(std::uint32_t input, const std::uint8_t* range, std::uint8_t* const* outputs,
                  std::size_t bytes) const;
    // The same for the recovery slice RecoveryUsed()[used].
    void AddRecovery(std::size_t used, const std::uint8_t* range, std::uint8_t* const* outputs,
                     std::size_t bytes) const;

private:
    void AddWeighted(std::size_t column, const std::uint8_t* range, std::uint8_t* const* outputs,
                     std::size_t bytes) const;

    std::size_t columns_ = 0;
    std::size_t shortfall_ = 0;
    std::vector<std::uint32_t> recoveryUsed_;
    // Row k, lost slice k's weights: one column for each input slice, then one for each recovery
    // slice used.
    std::vector<Galois16::Value> weights_;
};
