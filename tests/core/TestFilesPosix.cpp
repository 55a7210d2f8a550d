/*
 * Keeps a path from being written for as long as an Unwritable lives: by permission bits for an
 * ordinary user, by the immutable flag for root, whom the bits do not stop.
 */
#include "TestFiles.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string HostPath(const std::string& unixPath)
{
    return unixPath;
}

namespace {

void SetImmutable(const std::string& path, bool immutable)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    int flags = 0;
    // FS_IOC_SETFLAGS replaces the whole set of flags, so they are read first and only the
    // immutable one changes.
    const bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                       ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);
    if (!done) throw std::runtime_error("cannot change the immutable flag of " + path);
}

}  // namespace

Unwritable::Unwritable(std::string path) : path_(std::move(path))
{
    if (::geteuid() == 0) SetImmutable(path_, true);
    else ::chmod(path_.c_str(), 0555);
}

Unwritable::~Unwritable()
{
    // An exception leaving a destructor would end the test program.
    try {
        if (::geteuid() == 0) SetImmutable(path_, false);
        else ::chmod(path_.c_str(), 0755);
    } catch (const std::exception&) {
    }
}
