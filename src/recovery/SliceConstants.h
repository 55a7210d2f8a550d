// The constants by which the recovery files' format weighs each input slice: the powers of 2
// whose exponents share no factor with 65535 (3 × 5 × 17 × 257), in rising order, so that any
// set of lost slices can be solved for. There are 32,768 of them, and so at most that many slices.
#pragma once

#include "recovery/Galois16.h"

#include <cstdint>
#include <vector>

constexpr std::uint32_t MostInputSlices = 32768;

// The constants of the first count input slices; count is at most MostInputSlices.
std::vector<Galois16::Value> InputSliceConstants(std::uint32_t count);
