/*
 * Adds a factor's multiple of one region into another. MultiplyAccumulate passes the work to the
 * kernel ChosenKernel settles on. NibbleProducts holds the tables the vector kernels look up, and
 * its AccumulateWords finishes the bytes their steps leave over.
 */
#include "recovery/RegionMultiply.h"

#include "recovery/RegionKernels.h"

const char* NameOf(RegionKernel kernel)
{
    switch (kernel) {
    case RegionKernel::Ssse3: return "SSSE3";
    case RegionKernel::Avx2: return "AVX2";
    case RegionKernel::Portable: break;
    }
    return "portable";
}

RegionKernel ChosenKernel()
{
    // Worked out on the first call and kept; a function's static is initialised once even when
    // threads arrive together.
    static const RegionKernel chosen = KernelRuns(RegionKernel::Avx2)    ? RegionKernel::Avx2
                                       : KernelRuns(RegionKernel::Ssse3) ? RegionKernel::Ssse3
                                                                         : RegionKernel::Portable;
    return chosen;
}

void MultiplyAccumulate(Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out, std::size_t bytes)
{
    // A zero factor makes every product zero, so out would not change.
    if (factor == 0) return;
    MultiplyAccumulateWith(ChosenKernel(), factor, in, out, bytes);
}

NibbleProducts::NibbleProducts(Galois16::Value factor)
{
    for (unsigned nibble = 0; nibble < 4; ++nibble) {
        for (unsigned value = 0; value < 16; ++value) {
            // Nibble 2 with value 3 stands for the word 0x0300, 3 << 8.
            const auto product = Galois16::Multiply(factor, static_cast<Galois16::Value>(value << (4 * nibble)));
            low[nibble][value] = static_cast<std::uint8_t>(product);
            high[nibble][value] = static_cast<std::uint8_t>(product >> 8);
        }
    }
}

void NibbleProducts::AccumulateWords(const std::uint8_t* in, std::uint8_t* out, std::size_t offset,
                                     std::size_t bytes) const
{
    // With offset 64 and bytes 70, the words at 64, 66 and 68 are done.
    for (std::size_t i = offset; i + 1 < bytes; i += 2) {
        const unsigned lowByte = in[i], highByte = in[i + 1];
        const unsigned nibbles[4] = {lowByte & 15, lowByte >> 4, highByte & 15, highByte >> 4};
        for (unsigned nibble = 0; nibble < 4; ++nibble) {
            out[i] ^= low[nibble][nibbles[nibble]];
            out[i + 1] ^= high[nibble][nibbles[nibble]];
        }
    }
}
