/*
 * Walks the exponents upward from 1, keeping those coprime to the order: 1, 2, 4, 7, 8, without 3,
 * 5 or 6.
 */
#include "recovery/SliceConstants.h"

#include <numeric>

std::vector<Galois16::Value> InputSliceConstants(std::uint32_t count)
{
    std::vector<Galois16::Value> constants;
    constants.reserve(count);
    for (std::uint32_t exponent = 1; constants.size() < count && exponent < Galois16::Order; ++exponent)
        if (std::gcd(exponent, Galois16::Order) == 1) constants.push_back(Galois16::PowerOfTwo(exponent));
    return constants;
}
