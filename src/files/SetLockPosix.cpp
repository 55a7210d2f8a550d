// The set's lock on POSIX systems: flock on the lock file, which the holder removes while it
// still holds it.
#include "files/SetLock.h"

#include "failures/Failures.h"
#include "files/FileNameHandler.h"
#include "files/PosixErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The failure names the set's base, which the user knows, not the hidden lock file.
[[noreturn]] void RaiseLockFailure(int error, const std::string& name, const std::string& basePath)
{
    struct stat info {};
    if (error == ELOOP && ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        throw LinkNotFollowed(FileNamePart(name));
    // The lock's name is shorter than any piece's: the pieces' names would not fit either.
    if (error == ENAMETOOLONG) throw PieceNamesTooLong(FileNamePart(basePath));
    throw FileStepFailure("lock the pieces of", error, basePath);
}

}  // namespace

SetLock::SetLock(const std::string& basePath) : name_(SetLockName(basePath)), handle_(-1)
{
    // A lock taken on a file that the run before has just removed, as it let go, is no lock:
    // the lock file must still be the one under the name. Another run that takes and lets go
    // of it in that moment, again and again, is not waited for.
    constexpr int Tries = 8;
    for (int tries = 0; tries < Tries; ++tries) {
        // Readable by others, so that another user's run can take and test the lock too.
        const int fd = ::open(name_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0) RaiseLockFailure(errno, name_, basePath);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) throw FileInUse(FileNamePart(basePath));
            RaiseLockFailure(error, name_, basePath);
        }
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(name_.c_str(), &named) == 0 && SameFile(held, named)) {
            handle_ = fd;
            return;
        }
        ::close(fd);
    }
    throw FileInUse(FileNamePart(basePath));
}

SetLock::~SetLock()
{
    ::unlink(name_.c_str());
    ::close(static_cast<int>(handle_));
}
