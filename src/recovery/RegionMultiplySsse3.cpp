// The SSSE3 version: 16 words a step, their products looked up 16 nibbles at a time by byte
// shuffles in the NibbleProducts tables. The rest of the program stays on the baseline
// instruction set: only these functions are compiled for SSSE3, and run where the processor has it.
#include "recovery/RegionKernels.h"

#include <immintrin.h>

namespace {

// One byte of each of 16 products: the sum of the four nibbles' products.
__attribute__((target("ssse3"))) inline __m128i LookUp(const __m128i tables[4], __m128i n0, __m128i n1, __m128i n2,
                                                       __m128i n3)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_shuffle_epi8(tables[0], n0), _mm_shuffle_epi8(tables[1], n1)),
                         _mm_xor_si128(_mm_shuffle_epi8(tables[2], n2), _mm_shuffle_epi8(tables[3], n3)));
}

}  // namespace

__attribute__((target("ssse3"))) void MultiplyAccumulateSsse3(Galois16::Value factor, const std::uint8_t* in,
                                                              std::uint8_t* out, std::size_t bytes)
{
    const NibbleProducts products(factor);
    __m128i low[4], high[4];
    for (int nibble = 0; nibble < 4; ++nibble) {
        low[nibble] = _mm_load_si128(reinterpret_cast<const __m128i*>(products.low[nibble]));
        high[nibble] = _mm_load_si128(reinterpret_cast<const __m128i*>(products.high[nibble]));
    }
    const __m128i mask = _mm_set1_epi8(15);
    // Gathers the low bytes of a vector's words into its first half, their high bytes into its second.
    const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), split);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16)), split);
        const __m128i lowBytes = _mm_unpacklo_epi64(a, b);
        const __m128i highBytes = _mm_unpackhi_epi64(a, b);
        const __m128i n0 = _mm_and_si128(lowBytes, mask);
        const __m128i n1 = _mm_and_si128(_mm_srli_epi64(lowBytes, 4), mask);
        const __m128i n2 = _mm_and_si128(highBytes, mask);
        const __m128i n3 = _mm_and_si128(_mm_srli_epi64(highBytes, 4), mask);
        const __m128i productLow = LookUp(low, n0, n1, n2, n3);
        const __m128i productHigh = LookUp(high, n0, n1, n2, n3);
        auto* const to = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(to, _mm_xor_si128(_mm_loadu_si128(to), _mm_unpacklo_epi8(productLow, productHigh)));
        _mm_storeu_si128(to + 1, _mm_xor_si128(_mm_loadu_si128(to + 1), _mm_unpackhi_epi8(productLow, productHigh)));
    }
    products.AccumulateWords(in, out, i, bytes);
}
