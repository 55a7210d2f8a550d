// A candidate measured by RegionBench, not part of the program: the AVX2 region multiply with
// one input and several outputs, which loads and splits each step of the input once for all
// of them, each output's eight tables loaded from memory.
#include "RegionManyOutputs.h"

#include "recovery/RegionKernels.h"

#include <immintrin.h>

namespace {

// One output's eight tables, each broadcast to both lanes.
struct alignas(32) OutputTables {
    __m256i tables[8];
};

__attribute__((target("avx2"))) inline __m256i LookUp(const __m256i* tables, __m256i n0, __m256i n1, __m256i n2,
                                                      __m256i n3)
{
    return _mm256_xor_si256(_mm256_xor_si256(_mm256_shuffle_epi8(_mm256_load_si256(tables), n0),
                                             _mm256_shuffle_epi8(_mm256_load_si256(tables + 1), n1)),
                            _mm256_xor_si256(_mm256_shuffle_epi8(_mm256_load_si256(tables + 2), n2),
                                             _mm256_shuffle_epi8(_mm256_load_si256(tables + 3), n3)));
}

}  // namespace

__attribute__((target("avx2"))) void MultiplyAccumulateManyAvx2(const Galois16::Value* factors, const std::uint8_t* in,
                                                                std::uint8_t* const* outs, std::size_t count,
                                                                std::size_t bytes)
{
    std::vector<OutputTables> tables(count);
    for (std::size_t o = 0; o < count; ++o) {
        const NibbleProducts products(factors[o]);
        for (int nibble = 0; nibble < 4; ++nibble) {
            tables[o].tables[nibble] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(products.low[nibble])));
            tables[o].tables[4 + nibble] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(products.high[nibble])));
        }
    }
    const __m256i mask = _mm256_set1_epi8(15);
    const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12,
                                           14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), split);
        const __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32)), split);
        const __m256i lowBytes = _mm256_unpacklo_epi64(a, b);
        const __m256i highBytes = _mm256_unpackhi_epi64(a, b);
        const __m256i n0 = _mm256_and_si256(lowBytes, mask);
        const __m256i n1 = _mm256_and_si256(_mm256_srli_epi64(lowBytes, 4), mask);
        const __m256i n2 = _mm256_and_si256(highBytes, mask);
        const __m256i n3 = _mm256_and_si256(_mm256_srli_epi64(highBytes, 4), mask);
        for (std::size_t o = 0; o < count; ++o) {
            const __m256i productLow = LookUp(tables[o].tables, n0, n1, n2, n3);
            const __m256i productHigh = LookUp(tables[o].tables + 4, n0, n1, n2, n3);
            auto* const to = reinterpret_cast<__m256i*>(outs[o] + i);
            _mm256_storeu_si256(
                to, _mm256_xor_si256(_mm256_loadu_si256(to), _mm256_unpacklo_epi8(productLow, productHigh)));
            _mm256_storeu_si256(
                to + 1, _mm256_xor_si256(_mm256_loadu_si256(to + 1), _mm256_unpackhi_epi8(productLow, productHigh)));
        }
    }
    for (std::size_t o = 0; o < count; ++o) NibbleProducts(factors[o]).AccumulateWords(in, outs[o], i, bytes);
}
