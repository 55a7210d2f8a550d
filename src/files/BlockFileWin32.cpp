// File access on Windows, on the Win32 file API; errors carry GetLastError's code.
#include "files/BlockFile.h"

#include "failures/Failures.h"
#include "files/BlockFileAccess.h"
#include "files/FileNameHandler.h"

#include <windows.h>

namespace {

[[noreturn]] void RaiseLastError()
{
    throw EInOutError(GetLastError());
}

HANDLE Win32Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

HANDLE Win32Handle(const BlockFile& file)
{
    return Win32Handle(BlockFileAccess::Handle(file));
}

// Every transfer is one call, so a count always fits a DWORD.
DWORD TransferCount(std::size_t count)
{
    return static_cast<DWORD>(count);
}

// A reparse point that stands for another name: a symbolic link or a junction. Others (a file
// kept in the cloud or by deduplication) are files of their own, opened through their filter.
bool IsLinkTag(DWORD attributes, DWORD tag)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag);
}

bool IsLinkHandle(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) RaiseLastError();
    return IsLinkTag(info.FileAttributes, info.ReparseTag);
}

FileFacts FactsOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) RaiseLastError();
    FileFacts facts;
    if (IsLinkHandle(handle)) facts.kind = FileKind::Link;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) facts.kind = FileKind::Folder;
    else if (GetFileType(handle) == FILE_TYPE_DISK) facts.kind = FileKind::Regular;
    else facts.kind = FileKind::Other;
    facts.identity = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    facts.length = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    facts.names = info.nNumberOfLinks;
    return facts;
}

// Opens the name as itself (open with FILE_FLAG_OPEN_REPARSE_POINT) and refuses a link; a
// reparse point of another kind is opened again through its filter (open without the flag), as
// long as that is still the same file, so that its contents are read and not its stand-in.
template <typename Open>
BlockFile OpenNotFollowing(const std::string& name, Open open)
{
    BlockFile itself = open(FILE_FLAG_OPEN_REPARSE_POINT);
    const FileFacts facts = FactsOf(itself);
    if (facts.kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(name));
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return itself;
    itself = BlockFile();
    BlockFile file = open(0);
    if (!(FactsOf(file).identity == facts.identity)) throw LinkNotFollowed(FileNamePart(name));
    return file;
}

// Removes a read-only file by clearing its attribute first; puts the attribute back when the
// file still cannot be removed.
bool DeleteReadOnly(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
    if (!SetFileAttributesA(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
    if (DeleteFileA(name.c_str())) return true;
    SetFileAttributesA(name.c_str(), attributes);
    return false;
}

}  // namespace

BlockFile OpenExisting(const std::string& name, Links links)
{
    const auto open = [&](DWORD flags) {
        const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
        return BlockFileAccess::Adopt(reinterpret_cast<std::intptr_t>(handle), name);
    };
    if (links == Links::Follow) return open(0);
    return OpenNotFollowing(name, open);
}

BlockFile OpenOrCreate(const std::string& name, Sharing sharing, bool& created, Permissions)
{
    const DWORD share = sharing == Sharing::Exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    // OPEN_ALWAYS opens a link under the name, dangling or not, as itself: nothing is created
    // where it leads, and it is refused.
    const auto open = [&](DWORD flags) {
        const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (sharing == Sharing::Exclusive && GetLastError() == ERROR_SHARING_VIOLATION)
                throw FileInUse(FileNamePart(name));
            RaiseLastError();
        }
        created = GetLastError() != ERROR_ALREADY_EXISTS;
        return BlockFileAccess::Adopt(reinterpret_cast<std::intptr_t>(handle), name);
    };
    return OpenNotFollowing(name, open);
}

BlockFile CreateNew(const std::string& name, Permissions)
{
    // CREATE_NEW fails wherever the name is taken, a link included; a folder there is refused
    // as a denied access instead.
    const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return BlockFileAccess::Adopt(reinterpret_cast<std::intptr_t>(handle), name);
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
        (error == ERROR_ACCESS_DENIED && GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES))
        return BlockFile();
    SetLastError(error);
    RaiseLastError();
}

// Windows files take the permissions that their folder passes on.
void LimitPermissions(BlockFile&, Permissions) {}

void CutFile(BlockFile& file, std::int64_t length)
{
    const HANDLE handle = Win32Handle(file);
    LARGE_INTEGER position{};
    position.QuadPart = length;
    if (!SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) RaiseLastError();
}

void MoveTo(BlockFile& file, std::int64_t offset)
{
    LARGE_INTEGER position{};
    position.QuadPart = offset;
    if (!SetFilePointerEx(Win32Handle(file), position, nullptr, FILE_BEGIN)) RaiseLastError();
}

std::int64_t PositionOf(BlockFile& file)
{
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(Win32Handle(file), LARGE_INTEGER{}, &position, FILE_CURRENT)) RaiseLastError();
    return position.QuadPart;
}

std::size_t ReadBlock(BlockFile& file, void* buffer, std::size_t count)
{
    DWORD got = 0;
    if (!ReadFile(Win32Handle(file), buffer, TransferCount(count), &got, nullptr)) RaiseLastError();
    return got;
}

// A file opened for plain reads and writes moves its place past the bytes read this way too.
std::size_t ReadBlockAt(BlockFile& file, std::int64_t offset, void* buffer, std::size_t count)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    if (!ReadFile(Win32Handle(file), buffer, TransferCount(count), &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        RaiseLastError();
    }
    return got;
}

std::size_t WriteBlock(BlockFile& file, const void* buffer, std::size_t count)
{
    DWORD put = 0;
    if (!WriteFile(Win32Handle(file), buffer, TransferCount(count), &put, nullptr)) RaiseLastError();
    return put;
}

void FlushFile(BlockFile& file)
{
    if (!FlushFileBuffers(Win32Handle(file))) RaiseLastError();
}

FileFacts FactsOf(BlockFile& file)
{
    return FactsOfHandle(Win32Handle(file));
}

void CloseFile(BlockFile& file)
{
    if (!CloseHandle(Win32Handle(BlockFileAccess::TakeHandle(file)))) RaiseLastError();
}

void BlockFile::Release(std::intptr_t handle) noexcept
{
    CloseHandle(Win32Handle(handle));
}

// Opened as itself for no access at all, which neither follows a link, nor waits on a device,
// nor takes any sharing away.
FileFacts LookUpFile(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    FileFacts facts;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) facts.kind = FileKind::Link;
    else facts.kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::Regular;
    const HANDLE handle = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) return facts;
    try {
        facts = FactsOfHandle(handle);
    } catch (const EInOutError&) {
    }
    CloseHandle(handle);
    return facts;
}

// An exact lookup of the one name: no wildcard in it can make another file answer. A link to a
// folder is a link, not a folder.
bool PieceExists(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT));
}

// A piece another program has open for a moment (another run checking the set) is removed once
// it lets go; a read-only piece is removed too, once its attribute is cleared: its bytes are in
// the output.
bool RemoveFile(const std::string& name)
{
    constexpr int Tries = 40;
    constexpr DWORD PauseMilliseconds = 50;
    for (int tries = 1; !DeleteFileA(name.c_str()); ++tries) {
        if (GetLastError() != ERROR_SHARING_VIOLATION) return DeleteReadOnly(name);
        if (tries == Tries) return false;
        Sleep(PauseMilliseconds);
    }
    return true;
}

void RemoveFileOrFail(const std::string& name)
{
    // What keeps the file shows in the error of one more plain try.
    if (!RemoveFile(name) && !DeleteFileA(name.c_str())) RaiseLastError();
}

bool RemoveFile(const std::string& name, std::string& reason)
{
    if (RemoveFile(name)) return true;
    const DWORD error = GetLastError();
    char* words = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char*>(&words), 0, nullptr);
    reason = length ? std::string(words, length) : "error " + std::to_string(error);
    LocalFree(words);
    // The sentence goes on after the system's words: no period or line end of their own.
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return false;
}

void ForEachNameBeside(const std::string& path, const std::function<void(const std::string&)>& take)
{
    std::string pattern = FolderPart(path);
    if (pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
    WIN32_FIND_DATAA entry{};
    const HANDLE search = FindFirstFileA((pattern + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    try {
        do take(entry.cFileName);
        while (FindNextFileA(search, &entry));
    } catch (...) {
        FindClose(search);
        throw;
    }
    FindClose(search);
}

// The file system keeps its own log of folder entries; FlushFileBuffers on the file covers it.
void FlushFolderOf(const std::string&) {}

void RenameOver(const std::string& from, const std::string& to)
{
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) RaiseLastError();
}
