// A candidate the bench measures against one call per output (RegionManyOutputs.cpp).
#pragma once

#include "recovery/Galois16.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// outs[o] ^= factors[o] * in for each of count outputs; AVX2 must run here.
void MultiplyAccumulateManyAvx2(const Galois16::Value* factors, const std::uint8_t* in, std::uint8_t* const* outs,
                                std::size_t count, std::size_t bytes);
