// Through copy_file_range, as cat and cp do.
#include "files/CopyInKernel.h"

#include "files/BlockFileAccess.h"

#include <cerrno>
#include <unistd.h>

std::int64_t CopyInKernel(BlockFile& source, BlockFile& target, std::int64_t length)
{
    const int from = static_cast<int>(BlockFileAccess::Handle(source));
    const int to = static_cast<int>(BlockFileAccess::Handle(target));
    ssize_t copied;
    // Null offsets make the call use and advance both files' own positions, so no MoveTo follows;
    // a call that a signal interrupts is made again.
    do copied = ::copy_file_range(from, nullptr, to, nullptr, static_cast<std::size_t>(length), 0);
    while (copied < 0 && errno == EINTR);
    return copied < 0 ? 0 : copied;
}
