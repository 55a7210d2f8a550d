// Windows copies a range between two open files only through the program's own buffer.
#include "files/CopyInKernel.h"

std::int64_t CopyInKernel(BlockFile&, BlockFile&, std::int64_t)
{
    return 0;
}
