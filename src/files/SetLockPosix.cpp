// The set's lock on POSIX systems. A lock under one fixed name can be taken from its owner in
// a folder others may write to (a sticky /tmp): another user creates the name first, unreadable
// or as a link, or holds a lock on it, and no run of the set can start. So each run creates a
// lock file of its own under a name no one can guess, ".tesselo.", the base name and six random
// characters, readable by its owner alone, and holds it with flock; a run looks for the others
// among the files of that form that belong to its own user. Another user can neither open,
// replace nor foresee such a file, and what another user creates is never looked at.
#include "files/SetLock.h"

#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "files/PosixErrors.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t RandomLength = 6;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the descriptor is the file under the name still.
bool StillNamed(int fd, const std::string& name)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && SameFile(held, named);
}

// The names of the lock files of the set under basePath, without their random end. The random
// end must fit too: a name the folder's file system cannot take gives up as much of the base's
// end as it needs, and two sets whose long names begin alike then exclude each other.
std::string LockPrefix(const std::string& basePath)
{
    const std::string folder = FolderPart(basePath);
    long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest < 0) longest = NAME_MAX;
    const std::string fixedName = SetLockName(basePath);
    // The lock's name is shorter than any piece's: the pieces' names would not fit either.
    if (FileNamePart(fixedName).size() > static_cast<std::size_t>(longest))
        throw PieceNamesTooLong(FileNamePart(basePath));
    std::string prefix = FileNamePart(fixedName) + ".";
    if (prefix.size() + RandomLength > static_cast<std::size_t>(longest))
        prefix.resize(static_cast<std::size_t>(longest) - RandomLength);
    return basePath.substr(0, basePath.size() - FileNamePart(basePath).size()) + prefix;
}

// Whether the lock file under name is held by a run; one that no run holds is left from a run
// that ended without removing it, and is removed.
bool HeldByARun(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    // Removed only while held here, and only when it is still the file under the name.
    if (!held && StillNamed(fd, name)) ::unlink(name.c_str());
    ::close(fd);
    return held;
}

// Whether a run other than the one holding ownName holds a lock of the set. Only regular files
// of the lock names' form that belong to this user count. In a folder this user may not list,
// no other run is seen.
bool AnotherRunHolds(const std::string& prefix, const std::string& ownName)
{
    const std::string start = FileNamePart(prefix);
    const std::string folder = prefix.substr(0, prefix.size() - start.size());
    bool held = false;
    ForEachNameBeside(prefix, [&](const std::string& name) {
        if (name.size() != start.size() + RandomLength || name.compare(0, start.size(), start) != 0) return;
        const std::string lockName = folder + name;
        struct stat info {};
        if (lockName == ownName || ::lstat(lockName.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            return;
        if (HeldByARun(lockName)) held = true;
    });
    return held;
}

}  // namespace

SetLock::SetLock(const std::string& basePath) : handle_(-1)
{
    const std::string prefix = LockPrefix(basePath);
    std::minstd_rand pause(static_cast<unsigned>(std::random_device{}()));
    // Two runs started at one moment may each find the other's lock and both give way: each
    // tries again after a pause of its own, so that one of them takes the set.
    constexpr int Tries = 8;
    for (int tries = 0; tries < Tries; ++tries) {
        if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5 + pause() % 20));
        std::string name = prefix + std::string(RandomLength, 'X');
        // Created anew, never through a link, and readable by this user alone (mkstemp).
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == ENAMETOOLONG) throw PieceNamesTooLong(FileNamePart(basePath));
            throw FileStepFailure("lock the pieces of", error, basePath);
        }
        // A run that looked at the new file before it was held may have taken it for a left
        // one: it holds it here, or has removed it by the time the others are looked for. Either
        // way the file is no lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK) ::unlink(name.c_str());
            ::close(fd);
            if (error == EWOULDBLOCK) continue;
            throw FileStepFailure("lock the pieces of", error, basePath);
        }
        if (!AnotherRunHolds(prefix, name) && StillNamed(fd, name)) {
            name_ = name;
            handle_ = fd;
            return;
        }
        if (StillNamed(fd, name)) ::unlink(name.c_str());
        ::close(fd);
    }
    throw FileInUse(FileNamePart(basePath));
}

SetLock::~SetLock()
{
    ::unlink(name_.c_str());
    ::close(static_cast<int>(handle_));
}
