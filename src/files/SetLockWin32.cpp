// The set's lock on Windows: the lock file held without sharing, which the system removes as
// its one handle is closed, however the run ends.
#include "files/SetLock.h"

#include "failures/Failures.h"
#include "files/FileNameHandler.h"

#include <windows.h>

SetLock::SetLock(const std::string& basePath) : name_(SetLockName(basePath))
{
    // A link under the name is opened as itself, never what it leads to.
    const HANDLE handle = CreateFileA(name_.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) throw FileInUse(FileNamePart(basePath));
        // The lock's name is shorter than any piece's: the pieces' names would not fit either.
        if (error == ERROR_FILENAME_EXCED_RANGE) throw PieceNamesTooLong(FileNamePart(basePath));
        throw EInOutError(error);
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
}

SetLock::~SetLock()
{
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}
