// POSIX errors as failures: the code in the numbering of Windows, so that the program decides
// alike on every platform, and the message in the words of this system.
#include "files/PosixErrors.h"

#include "files/FileNameHandler.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::uint32_t WindowsErrorCode(int error, const std::string& name)
{
    switch (error) {
    case ENOENT: return IsFolder(FolderPart(name)) ? ErrorFileNotFound : ErrorPathNotFound;
    case ENOTDIR: return ErrorPathNotFound;
    case EMFILE:
    case ENFILE: return ErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ErrorAccessDenied;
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
