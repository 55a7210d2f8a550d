// File access on Windows, on the Win32 file API; errors carry GetLastError's code.
#include "BlockFile.h"

#include "startup/Failures.h"

#include <utility>
#include <windows.h>

namespace {

[[noreturn]] void RaiseLastError()
{
    // Nothing may come between the failed call and this one, as another Win32 call can replace the
    // thread's error code.
    throw EInOutError(GetLastError());
}

HANDLE Win32Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t OpenHandle(const std::string& name, DWORD disposition)
{
    // Deletion is not shared, so while this handle is open nobody can delete or rename the file.
    const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null; as a number that is -1, the
    // same as ClosedHandle.
    if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
    return reinterpret_cast<std::intptr_t>(handle);
}

// Every transfer is one call, so a count always fits a DWORD.
DWORD TransferCount(std::size_t count)
{
    return static_cast<DWORD>(count);
}

}  // namespace

BlockFile OpenExisting(const std::string& name)
{
    return BlockFile(OpenHandle(name, OPEN_EXISTING), name);
}

BlockFile CreateOrTruncate(const std::string& name)
{
    // CREATE_ALWAYS with normal attributes is refused with "access denied" when the existing file
    // is hidden or a system file.
    return BlockFile(OpenHandle(name, CREATE_ALWAYS), name);
}

std::size_t ReadBlock(BlockFile& file, void* buffer, std::size_t count)
{
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got at 0, so only a real failure raises.
    if (!ReadFile(Win32Handle(file.handle_), buffer, TransferCount(count), &got, nullptr)) RaiseLastError();
    return got;
}

std::size_t WriteBlock(BlockFile& file, const void* buffer, std::size_t count)
{
    DWORD put = 0;
    if (!WriteFile(Win32Handle(file.handle_), buffer, TransferCount(count), &put, nullptr)) RaiseLastError();
    return put;
}

std::int64_t FileLength(BlockFile& file)
{
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(Win32Handle(file.handle_), &length)) RaiseLastError();
    return length.QuadPart;
}

void CloseFile(BlockFile& file)
{
    // ClosedHandle is stored before CloseHandle runs, so if that fails and raises, the destructor
    // does not close the same handle again.
    if (!CloseHandle(Win32Handle(std::exchange(file.handle_, BlockFile::ClosedHandle)))) RaiseLastError();
}

void BlockFile::Release(std::intptr_t handle) noexcept
{
    // The result is dropped because this runs during destruction, where nothing may be thrown.
    CloseHandle(Win32Handle(handle));
}

// An exact lookup of the one name: no wildcard in it can make another file answer.
bool PieceExists(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    // A failed lookup of whatever cause, denied access included, counts as no file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeletePiece(const std::string& name)
{
    // This fails for a read-only file, and for one still open through a BlockFile, so call
    // CloseFile first.
    return DeleteFileA(name.c_str()) != 0;
}
