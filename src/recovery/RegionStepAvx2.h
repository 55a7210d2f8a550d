// The AVX2 version's parts: its tables, and one step of 32 words, split into nibbles and their
// products added into the output. Only files compiled into AVX2 functions include it.
#pragma once

#include "recovery/RegionKernels.h"

#include <immintrin.h>

// A factor's NibbleProducts tables, each in both 16-byte lanes (a byte shuffle looks up only
// within its lane).
struct alignas(32) TablesAvx2 {
    __m256i low[4];
    __m256i high[4];
};

__attribute__((target("avx2"))) inline TablesAvx2 TablesOfAvx2(Galois16::Value factor)
{
    const NibbleProducts products(factor);
    TablesAvx2 tables;
    for (int nibble = 0; nibble < 4; ++nibble) {
        tables.low[nibble] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(products.low[nibble])));
        tables.high[nibble] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(products.high[nibble])));
    }
    return tables;
}

// The four nibbles of 32 words (64 bytes): the words' low bytes and high bytes gathered apart
// in each lane, words 0-7 and 16-23 in the first lane, 8-15 and 24-31 in the second.
struct NibblesAvx2 {
    __m256i n[4];
};

__attribute__((target("avx2"))) inline NibblesAvx2 NibblesOfAvx2(const std::uint8_t* in)
{
    const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12,
                                           14, 1, 3, 5, 7, 9, 11, 13, 15);
    const __m256i mask = _mm256_set1_epi8(15);
    const __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), split);
    const __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32)), split);
    const __m256i lowBytes = _mm256_unpacklo_epi64(a, b);
    const __m256i highBytes = _mm256_unpackhi_epi64(a, b);
    return {{_mm256_and_si256(lowBytes, mask), _mm256_and_si256(_mm256_srli_epi64(lowBytes, 4), mask),
             _mm256_and_si256(highBytes, mask), _mm256_and_si256(_mm256_srli_epi64(highBytes, 4), mask)}};
}

// One byte of each of 32 products: the sum of the four nibbles' products.
__attribute__((target("avx2"))) inline __m256i LookUpAvx2(const __m256i tables[4], const NibblesAvx2& nibbles)
{
    return _mm256_xor_si256(
        _mm256_xor_si256(_mm256_shuffle_epi8(tables[0], nibbles.n[0]), _mm256_shuffle_epi8(tables[1], nibbles.n[1])),
        _mm256_xor_si256(_mm256_shuffle_epi8(tables[2], nibbles.n[2]), _mm256_shuffle_epi8(tables[3], nibbles.n[3])));
}

// Adds the 32 products into 64 bytes of the output; unpacking their bytes in the lanes puts
// the words back in order.
__attribute__((target("avx2"))) inline void AddProductsAvx2(const TablesAvx2& tables, const NibblesAvx2& nibbles,
                                                            std::uint8_t* out)
{
    const __m256i productLow = LookUpAvx2(tables.low, nibbles);
    const __m256i productHigh = LookUpAvx2(tables.high, nibbles);
    auto* const to = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(to, _mm256_xor_si256(_mm256_loadu_si256(to), _mm256_unpacklo_epi8(productLow, productHigh)));
    _mm256_storeu_si256(to + 1,
                        _mm256_xor_si256(_mm256_loadu_si256(to + 1), _mm256_unpackhi_epi8(productLow, productHigh)));
}
