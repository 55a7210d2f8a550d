// The AVX2 version: 32 words a step, as the SSSE3 version does it in each 16-byte lane (a byte
// shuffle looks up only within its lane), compiled for AVX2 in these functions alone.
#include "recovery/RegionKernels.h"

#include <immintrin.h>

namespace {

// One byte of each of 32 products: the sum of the four nibbles' products.
__attribute__((target("avx2"))) inline __m256i LookUp(const __m256i tables[4], __m256i n0, __m256i n1, __m256i n2,
                                                      __m256i n3)
{
    return _mm256_xor_si256(_mm256_xor_si256(_mm256_shuffle_epi8(tables[0], n0), _mm256_shuffle_epi8(tables[1], n1)),
                            _mm256_xor_si256(_mm256_shuffle_epi8(tables[2], n2), _mm256_shuffle_epi8(tables[3], n3)));
}

}  // namespace

__attribute__((target("avx2"))) void MultiplyAccumulateAvx2(Galois16::Value factor, const std::uint8_t* in,
                                                            std::uint8_t* out, std::size_t bytes)
{
    const NibbleProducts products(factor);
    __m256i low[4], high[4];
    for (int nibble = 0; nibble < 4; ++nibble) {
        low[nibble] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(products.low[nibble])));
        high[nibble] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(products.high[nibble])));
    }
    const __m256i mask = _mm256_set1_epi8(15);
    // In each lane: the low bytes of its words into its first half, their high bytes into its second.
    const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12,
                                           14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), split);
        const __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32)), split);
        // Words 0-7 and 16-23 in the first lane, 8-15 and 24-31 in the second; unpacking the
        // products' bytes in the lanes puts them back in order.
        const __m256i lowBytes = _mm256_unpacklo_epi64(a, b);
        const __m256i highBytes = _mm256_unpackhi_epi64(a, b);
        const __m256i n0 = _mm256_and_si256(lowBytes, mask);
        const __m256i n1 = _mm256_and_si256(_mm256_srli_epi64(lowBytes, 4), mask);
        const __m256i n2 = _mm256_and_si256(highBytes, mask);
        const __m256i n3 = _mm256_and_si256(_mm256_srli_epi64(highBytes, 4), mask);
        const __m256i productLow = LookUp(low, n0, n1, n2, n3);
        const __m256i productHigh = LookUp(high, n0, n1, n2, n3);
        auto* const to = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(to,
                            _mm256_xor_si256(_mm256_loadu_si256(to), _mm256_unpacklo_epi8(productLow, productHigh)));
        _mm256_storeu_si256(
            to + 1, _mm256_xor_si256(_mm256_loadu_si256(to + 1), _mm256_unpackhi_epi8(productLow, productHigh)));
    }
    products.AccumulateWords(in, out, i, bytes);
}
