// The versions of the region multiply-accumulate, for RegionMultiply.cpp, which picks the fastest
// the processor runs, and for the tests and the bench, which run each of them.
#pragma once

#include "recovery/Galois16.h"

#include <cstddef>
#include <cstdint>

enum class RegionKernel { Portable, Ssse3, Avx2 };

constexpr RegionKernel AllRegionKernels[] = {RegionKernel::Portable, RegionKernel::Ssse3, RegionKernel::Avx2};

const char* NameOf(RegionKernel kernel);
// Whether this processor (and its system) runs the kernel's instructions.
bool KernelRuns(RegionKernel kernel);
// The kernel that MultiplyAccumulate uses: the fastest that runs here.
RegionKernel ChosenKernel();
// MultiplyAccumulate done by the kernel given, which must run here.
void MultiplyAccumulateWith(RegionKernel kernel, Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out,
                            std::size_t bytes);

void MultiplyAccumulatePortable(Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out, std::size_t bytes);
void MultiplyAccumulateSsse3(Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out, std::size_t bytes);
void MultiplyAccumulateAvx2(Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out, std::size_t bytes);

// The products of a factor with each value of each 4-bit nibble of a word (nibble 0 the lowest),
// split into their low and high bytes: the 16-entry tables that a byte shuffle looks up, and
// from which a word's product is the sum of its four nibbles' products.
struct NibbleProducts {
    alignas(16) std::uint8_t low[4][16];
    alignas(16) std::uint8_t high[4][16];
    explicit NibbleProducts(Galois16::Value factor);
    // The words from offset on, one at a time: the end of a region too short for the vectors.
    void AccumulateWords(const std::uint8_t* in, std::uint8_t* out, std::size_t offset, std::size_t bytes) const;
};
