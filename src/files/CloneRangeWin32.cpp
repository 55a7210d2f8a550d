// Windows clones blocks only on ReFS (FSCTL_DUPLICATE_EXTENTS_TO_FILE), which no test here can
// reach: every byte is copied.
#include "files/CloneRange.h"

std::int64_t CloneRange(BlockFile&, BlockFile&, std::int64_t, bool)
{
    return 0;
}
