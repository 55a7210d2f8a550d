// The recovery arithmetic's inner loop: a region of field elements, each a little-endian 16-bit
// word, multiplied by one factor and added (exclusive or) into another region.
#pragma once

#include "recovery/Galois16.h"

#include <cstddef>
#include <cstdint>

// out[i] ^= factor * in[i] for each 16-bit word of the regions; bytes is even.
void MultiplyAccumulate(Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out, std::size_t bytes);
