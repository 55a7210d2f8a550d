// On other processors: the portable version alone.
#include "recovery/RegionKernels.h"

bool KernelRuns(RegionKernel kernel)
{
    return kernel == RegionKernel::Portable;
}

void MultiplyAccumulateWith(RegionKernel, Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out,
                            std::size_t bytes)
{
    MultiplyAccumulatePortable(factor, in, out, bytes);
}
