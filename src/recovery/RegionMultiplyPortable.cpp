#include "recovery/RegionKernels.h"

#include <array>

void MultiplyAccumulatePortable(Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out, std::size_t bytes)
{
    // The product of the factor with each low byte and each high byte of a word: a word's
    // product is the sum of its two bytes' products.
    std::array<Galois16::Value, 256> low{}, high{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        low[byte] = Galois16::Multiply(factor, static_cast<Galois16::Value>(byte));
        high[byte] = Galois16::Multiply(factor, static_cast<Galois16::Value>(byte << 8));
    }
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const Galois16::Value product = low[in[i]] ^ high[in[i + 1]];
        out[i] ^= static_cast<std::uint8_t>(product);
        out[i + 1] ^= static_cast<std::uint8_t>(product >> 8);
    }
}
