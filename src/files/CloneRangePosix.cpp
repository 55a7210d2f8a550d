// Cloning through FICLONERANGE, as cp --reflink does.
#include "files/CloneRange.h"

#include "files/BlockFileAccess.h"
#include "files/PosixErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

std::int64_t CloneRange(BlockFile& source, BlockFile& target, std::int64_t length, bool readBack)
{
    const int from = static_cast<int>(BlockFileAccess::Handle(source));
    const int to = static_cast<int>(BlockFileAccess::Handle(target));
    const std::int64_t sourceAt = PositionOf(source), targetAt = PositionOf(target);
    struct stat info {};
    if (::fstat(from, &info) != 0 || info.st_blksize <= 0) return 0;
    // Both ranges start on a block; a part of a block is cloned only where it ends the source.
    const std::int64_t block = info.st_blksize;
    if (sourceAt % block != 0 || targetAt % block != 0 || sourceAt >= info.st_size) return 0;
    const std::int64_t cloned = sourceAt + length >= info.st_size ? info.st_size - sourceAt : length / block * block;
    if (cloned == 0) return 0;

    file_clone_range range{};
    range.src_fd = from;
    range.src_offset = static_cast<std::uint64_t>(sourceAt);
    range.src_length = static_cast<std::uint64_t>(cloned);
    range.dest_offset = static_cast<std::uint64_t>(targetAt);
    if (::ioctl(to, FICLONERANGE, &range) != 0) {
        // Another file system, or one that shares no blocks: the bytes are copied instead.
        if (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOTTY || errno == ENOSYS) return 0;
        throw FileStepFailure("write", errno, BlockFileAccess::Name(target));
    }
    if (readBack) ::posix_fadvise(to, targetAt, cloned, POSIX_FADV_WILLNEED);
    MoveTo(source, sourceAt + cloned);
    MoveTo(target, targetAt + cloned);
    return cloned;
}
