// File access on POSIX systems.
#include "BlockFile.h"

#include "PosixErrors.h"
#include "startup/Failures.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void RaiseLastError(const std::string& name)
{
    // Call this right after the call that failed, since a later system call may overwrite errno.
    throw EInOutError(WindowsErrorCode(errno, name));
}

}  // namespace

BlockFile OpenExisting(const std::string& name)
{
    // Opening for both directions means a file without write permission is refused even when it is
    // only to be read. O_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) RaiseLastError(name);
    return BlockFile(fd, name);
}

BlockFile CreateOrTruncate(const std::string& name)
{
    // The old content is gone as soon as this succeeds. The mode 0666 applies only to a new file
    // and is narrowed by the process's umask.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) RaiseLastError(name);
    return BlockFile(fd, name);
}

std::size_t ReadBlock(BlockFile& file, void* buffer, std::size_t count)
{
    ssize_t got;
    // A signal that arrives before any byte is transferred gives EINTR, which is no failure of the
    // file, so the read is repeated.
    do got = ::read(static_cast<int>(file.handle_), buffer, count);
    while (got < 0 && errno == EINTR);
    if (got < 0) RaiseLastError(file.name_);
    return static_cast<std::size_t>(got);
}

std::size_t WriteBlock(BlockFile& file, const void* buffer, std::size_t count)
{
    // With this case out of the way, a result of 0 for a larger count means the system took
    // nothing.
    if (count == 0) return 0;
    ssize_t put;
    do put = ::write(static_cast<int>(file.handle_), buffer, count);
    while (put < 0 && errno == EINTR);
    if (put < 0) RaiseLastError(file.name_);
    return static_cast<std::size_t>(put);
}

std::int64_t FileLength(BlockFile& file)
{
    struct stat info {};
    if (::fstat(static_cast<int>(file.handle_), &info) != 0) RaiseLastError(file.name_);
    return info.st_size;
}

void CloseFile(BlockFile& file)
{
    // The handle is marked closed before the attempt, so a failure raised below does not lead to a
    // second close of a descriptor number that another file may have by then.
    const int fd = static_cast<int>(std::exchange(file.handle_, BlockFile::ClosedHandle));
    // EINTR is neither reported nor retried, as the descriptor may already be released.
    if (::close(fd) != 0 && errno != EINTR) RaiseLastError(file.name_);
}

void BlockFile::Release(std::intptr_t handle) noexcept
{
    ::close(static_cast<int>(handle));
}

bool PieceExists(const std::string& name)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a file counts as existing and a dangling one does
    // not.
    return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DeletePiece(const std::string& name)
{
    return ::unlink(name.c_str()) == 0;
}
