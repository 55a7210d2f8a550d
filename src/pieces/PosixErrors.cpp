// POSIX errors as failures: the code in the numbering of Windows, so that the program decides
// alike on every platform, and the message in the words of this system.
#include "PosixErrors.h"

#include "FileNameHandler.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Windows codes for the errors that have no text of their own.
constexpr std::uint32_t ErrorInvalidHandle = 6;
constexpr std::uint32_t ErrorGenFailure = 31;
constexpr std::uint32_t ErrorSharingViolation = 32;
constexpr std::uint32_t ErrorFileExists = 80;
constexpr std::uint32_t ErrorInvalidParameter = 87;
constexpr std::uint32_t ErrorDiskFull = 112;
constexpr std::uint32_t ErrorBusy = 170;
constexpr std::uint32_t ErrorFilenameExceedsRange = 206;
constexpr std::uint32_t ErrorFileTooLarge = 223;
constexpr std::uint32_t ErrorIoDevice = 1117;
constexpr std::uint32_t ErrorDiskQuotaExceeded = 1295;
constexpr std::uint32_t ErrorCantResolveFilename = 1921;

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
}

}  // namespace

std::uint32_t WindowsErrorCode(int error, const std::string& name)
{
    switch (error) {
    case ENOENT: return IsFolder(FolderOf(name)) ? 2 : 3;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case EBADF: return ErrorInvalidHandle;
    case ETXTBSY: return ErrorSharingViolation;
    case EEXIST: return ErrorFileExists;
    case EINVAL: return ErrorInvalidParameter;
    case ENOSPC: return ErrorDiskFull;
    case EBUSY: return ErrorBusy;
    case ENAMETOOLONG: return ErrorFilenameExceedsRange;
    case EFBIG: return ErrorFileTooLarge;
    case EIO: return ErrorIoDevice;
    case EDQUOT: return ErrorDiskQuotaExceeded;
    case ELOOP: return ErrorCantResolveFilename;
    default: return ErrorGenFailure;
    }
}

EInOutError FileStepFailure(const std::string& step, int error, const std::string& name)
{
    // A folder given with its path ("/") has no name part: it is named whole.
    const std::string shown = FileNamePart(name).empty() ? name : FileNamePart(name);
    return EInOutError(WindowsErrorCode(error, name), "Cannot " + step + " “" + shown + "”: " + std::strerror(error));
}
