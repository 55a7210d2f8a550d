// On x86 processors (both programs): the vector versions where the processor has them.
#include "recovery/RegionKernels.h"

bool KernelRuns(RegionKernel kernel)
{
    // The processor's features, and whether the system saves the AVX registers, asked once.
    __builtin_cpu_init();
    switch (kernel) {
    case RegionKernel::Ssse3: return __builtin_cpu_supports("ssse3");
    case RegionKernel::Avx2: return __builtin_cpu_supports("avx2");
    case RegionKernel::Portable: break;
    }
    return true;
}

void MultiplyAccumulateWith(RegionKernel kernel, Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out,
                            std::size_t bytes)
{
    switch (kernel) {
    case RegionKernel::Ssse3: return MultiplyAccumulateSsse3(factor, in, out, bytes);
    case RegionKernel::Avx2: return MultiplyAccumulateAvx2(factor, in, out, bytes);
    case RegionKernel::Portable: break;
    }
    MultiplyAccumulatePortable(factor, in, out, bytes);
}
