// A candidate measured by RegionBench, not part of the program: the AVX2 region multiply with
// one input and several outputs, which loads and splits each step of the input once for all
// of them, each output's tables loaded from memory.
#include "RegionManyOutputs.h"

#include "recovery/RegionStepAvx2.h"

__attribute__((target("avx2"))) void MultiplyAccumulateManyAvx2(const Galois16::Value* factors, const std::uint8_t* in,
                                                                std::uint8_t* const* outs, std::size_t count,
                                                                std::size_t bytes)
{
    std::vector<TablesAvx2> tables;
    for (std::size_t o = 0; o < count; ++o) tables.push_back(TablesOfAvx2(factors[o]));
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const NibblesAvx2 nibbles = NibblesOfAvx2(in + i);
        for (std::size_t o = 0; o < count; ++o) AddProductsAvx2(tables[o], nibbles, outs[o] + i);
    }
    for (std::size_t o = 0; o < count; ++o) NibbleProducts(factors[o]).AccumulateWords(in, outs[o], i, bytes);
}
