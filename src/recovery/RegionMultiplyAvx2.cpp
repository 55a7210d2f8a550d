// The AVX2 version: 32 words a step, as the SSSE3 version does it, in each 16-byte lane;
// compiled for AVX2 in these functions alone (RegionStepAvx2.h).
#include "recovery/RegionStepAvx2.h"

__attribute__((target("avx2"))) void MultiplyAccumulateAvx2(Galois16::Value factor, const std::uint8_t* in,
                                                            std::uint8_t* out, std::size_t bytes)
{
    const TablesAvx2 tables = TablesOfAvx2(factor);
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) AddProductsAvx2(tables, NibblesOfAvx2(in + i), out + i);
    NibbleProducts(factor).AccumulateWords(in, out, i, bytes);
}
