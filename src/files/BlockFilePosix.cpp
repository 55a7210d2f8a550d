// File access on POSIX systems.
#include "files/BlockFile.h"

#include "failures/Failures.h"
#include "files/BlockFileAccess.h"
#include "files/FileNameHandler.h"
#include "files/PosixErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fd(const BlockFile& file)
{
    return static_cast<int>(BlockFileAccess::Handle(file));
}

const std::string& NameOf(const BlockFile& file)
{
    return BlockFileAccess::Name(file);
}

// Raises the failure of a step on the named file, for the error the system has just given.
[[noreturn]] void RaiseLastError(const char* step, const std::string& name)
{
    throw FileStepFailure(step, errno, name);
}

// O_NONBLOCK: a FIFO or a device that slipped in under the name never makes an open wait.
constexpr int OpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Read, write and execute for owner, group and others; never the set-user, set-group or
// sticky bits, which a piece or a joined file has no use for.
constexpr mode_t PermissionBits = 0777;

FileKind KindOf(mode_t mode)
{
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::Link;
    return FileKind::Other;
}

FileFacts FactsFrom(const struct stat& info)
{
    return {KindOf(info.st_mode),
            {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
            static_cast<std::int64_t>(info.st_size),
            static_cast<Permissions>(info.st_mode & PermissionBits),
            static_cast<std::uint32_t>(info.st_nlink)};
}

bool IsLink(const std::string& name)
{
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Raises the failure of an open that did not follow a link: a name that is a link is refused
// as one; anything else (too many links among the folders above it) in the system's words.
[[noreturn]] void RaiseOpenFailure(const char* step, const std::string& name)
{
    const int error = errno;
    if (error == ELOOP && IsLink(name)) throw LinkNotFollowed(FileNamePart(name));
    errno = error;
    RaiseLastError(step, name);
}

}  // namespace

BlockFile OpenExisting(const std::string& name, Links links)
{
    const int fd = ::open(name.c_str(), O_RDONLY | OpenFlags | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) RaiseOpenFailure("open", name);
    BlockFile file = BlockFileAccess::Adopt(fd, name);
    // A folder opens for reading here, but is no file to read, as on Windows.
    if (FactsOf(file).kind == FileKind::Folder) {
        errno = EISDIR;
        RaiseLastError("open", name);
    }
    return file;
}

BlockFile OpenOrCreate(const std::string& name, Sharing sharing, bool& created, Permissions permissions)
{
    // O_EXCL creates nothing where a link stands, dangling or not, and O_NOFOLLOW opens none:
    // each open ends at once, and a name that is removed and made again between the two opens,
    // over and over, is tried a few times only.
    constexpr int Tries = 8;
    int fd = -1;
    const char* step = "create";
    for (int tries = 0; tries < Tries; ++tries) {
        step = "create";
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | OpenFlags, static_cast<mode_t>(permissions));
        created = fd >= 0;
        if (created || errno != EEXIST) break;
        step = "open";
        fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | OpenFlags);
        if (fd >= 0 || errno != ENOENT) break;
    }
    if (fd < 0) RaiseOpenFailure(step, name);
    BlockFile file = BlockFileAccess::Adopt(fd, name);
    if (sharing == Sharing::Exclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) throw FileInUse(FileNamePart(name));
        RaiseLastError("lock", name);
    }
    return file;
}

BlockFile CreateNew(const std::string& name, Permissions permissions)
{
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | OpenFlags, static_cast<mode_t>(permissions));
    if (fd >= 0) return BlockFileAccess::Adopt(fd, name);
    if (errno != EEXIST) RaiseLastError("create", name);
    return BlockFile();
}

void LimitPermissions(BlockFile& file, Permissions permissions)
{
    const int fd = Fd(file);
    struct stat info {};
    if (::fstat(fd, &info) != 0) RaiseLastError("examine", NameOf(file));
    const mode_t current = info.st_mode & PermissionBits;
    if ((current & ~static_cast<mode_t>(permissions)) == 0) return;
    if (::fchmod(fd, current & static_cast<mode_t>(permissions)) != 0)
        RaiseLastError("change the permissions of", NameOf(file));
}

void CutFile(BlockFile& file, std::int64_t length)
{
    const int fd = Fd(file);
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0 || ::lseek(fd, static_cast<off_t>(length), SEEK_SET) < 0)
        RaiseLastError(length == 0 ? "empty" : "shorten", NameOf(file));
}

void MoveTo(BlockFile& file, std::int64_t offset)
{
    if (::lseek(Fd(file), static_cast<off_t>(offset), SEEK_SET) < 0) RaiseLastError("read", NameOf(file));
}

std::int64_t PositionOf(BlockFile& file)
{
    const off_t position = ::lseek(Fd(file), 0, SEEK_CUR);
    if (position < 0) RaiseLastError("read", NameOf(file));
    return position;
}

std::size_t ReadBlock(BlockFile& file, void* buffer, std::size_t count)
{
    ssize_t got;
    do got = ::read(Fd(file), buffer, count);
    while (got < 0 && errno == EINTR);
    if (got < 0) RaiseLastError("read", NameOf(file));
    return static_cast<std::size_t>(got);
}

std::size_t ReadBlockAt(BlockFile& file, std::int64_t offset, void* buffer, std::size_t count)
{
    ssize_t got;
    do got = ::pread(Fd(file), buffer, count, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    if (got < 0) RaiseLastError("read", NameOf(file));
    return static_cast<std::size_t>(got);
}

std::size_t WriteBlock(BlockFile& file, const void* buffer, std::size_t count)
{
    if (count == 0) return 0;
    ssize_t put;
    do put = ::write(Fd(file), buffer, count);
    while (put < 0 && errno == EINTR);
    if (put < 0) RaiseLastError("write", NameOf(file));
    return static_cast<std::size_t>(put);
}

// Off only in the bench's build that shows what the flushes cost (src/CMakeLists.txt).
constexpr bool FlushesFiles = TESSELO_FLUSH_FILES;

void FlushFile(BlockFile& file)
{
    if (!FlushesFiles) return;
    int result;
    do result = ::fdatasync(Fd(file));
    while (result != 0 && errno == EINTR);
    if (result != 0) RaiseLastError("save", NameOf(file));
}

FileFacts FactsOf(BlockFile& file)
{
    struct stat info {};
    if (::fstat(Fd(file), &info) != 0) RaiseLastError("examine", NameOf(file));
    return FactsFrom(info);
}

void CloseFile(BlockFile& file)
{
    const int fd = static_cast<int>(BlockFileAccess::TakeHandle(file));
    if (::close(fd) != 0 && errno != EINTR) RaiseLastError("close", NameOf(file));
}

void BlockFile::Release(std::intptr_t handle) noexcept
{
    ::close(static_cast<int>(handle));
}

FileFacts LookUpFile(const std::string& name)
{
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return {};
    return FactsFrom(info);
}

bool PieceExists(const std::string& name)
{
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RemoveFile(const std::string& name)
{
    return ::unlink(name.c_str()) == 0;
}

void RemoveFileOrFail(const std::string& name)
{
    if (::unlink(name.c_str()) != 0) RaiseLastError("remove", name);
}

bool RemoveFile(const std::string& name, std::string& reason)
{
    if (RemoveFile(name)) return true;
    reason = std::strerror(errno);
    return false;
}

void ForEachNameBeside(const std::string& path, const std::function<void(const std::string&)>& take)
{
    DIR* folder = ::opendir(FolderPart(path).c_str());
    if (!folder) return;
    try {
        while (const dirent* entry = ::readdir(folder)) take(entry->d_name);
    } catch (...) {
        ::closedir(folder);
        throw;
    }
    ::closedir(folder);
}

void FlushFolderOf(const std::string& name)
{
    if (!FlushesFiles) return;
    const std::string folderName = FolderPart(name);
    const int folder = ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) RaiseLastError("open the folder", folderName);
    const int result = ::fsync(folder);
    const int error = errno;
    ::close(folder);
    // A file system that keeps no folder on a disk has nothing to flush.
    if (result != 0 && error != EINVAL) {
        errno = error;
        RaiseLastError("save the folder", folderName);
    }
}

void RenameOver(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) RaiseLastError("rename", from);
    FlushFolderOf(to);
}
