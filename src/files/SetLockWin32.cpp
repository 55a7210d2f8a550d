// The set's lock on Windows. A lock under one fixed name can be taken from its owner in a
// folder others may write to: another user creates the name first, or holds it open, or denies
// the owner access to it, and no run of the set can start. So each run creates a lock file of its
// own, ".tesselo.", the base name and six random characters, new (never a file or link that was
// there), held without sharing and removed by the system as its one handle closes, however the
// run ends. A run looks for the others among the files of that form that its own user owns:
// what another user creates is never opened for more than its owner.
#include "files/SetLock.h"

#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"

#include <windows.h>
#include <aclapi.h>
#include <algorithm>
#include <bcrypt.h>
#include <chrono>
#include <memory>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t RandomLength = 6;
// The longest name a component may have, and the longest path, in UTF-16 units.
constexpr std::size_t LongestName = 255;
constexpr std::size_t LongestPath = MAX_PATH - 1;

std::string RandomEnd()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[RandomLength];
    if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0)
        throw EInOutError(ERROR_GEN_FAILURE);
    std::string end;
    for (const unsigned char byte : bytes) end += Letters[byte % (sizeof Letters - 1)];
    return end;
}

// The name's UTF-16 form, and back, in the code page the program's names are in.
std::wstring Wide(const std::string& name)
{
    std::wstring wide(name.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

std::string Narrow(const std::wstring& name)
{
    std::string narrow(name.size() * 2, '\0');
    narrow.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                                               narrow.data(), static_cast<int>(narrow.size()), nullptr,
                                                               nullptr)));
    return narrow;
}

// The names of the lock files of the set under basePath, without their random end. The random
// end must fit too, in the name and in the path: a name too long gives up as much of the base's
// end as it needs, and two sets whose long names begin alike then exclude each other.
std::string LockPrefix(const std::string& basePath)
{
    const std::string folder = basePath.substr(0, basePath.size() - FileNamePart(basePath).size());
    const std::size_t folderLength = Wide(folder).size();
    std::wstring prefix = Wide(FileNamePart(SetLockName(basePath))) + L'.';
    const std::size_t room = std::min(LongestName, LongestPath - std::min(folderLength, LongestPath));
    if (prefix.size() + RandomLength > room) {
        // Not even the base's first character fits: the pieces' names would not either.
        if (room < RandomLength + std::wstring_view(L".tesselo.x.").size())
            throw PieceNamesTooLong(FileNamePart(basePath));
        prefix.resize(room - RandomLength);
        // Never half of a character that takes two units.
        if (IS_HIGH_SURROGATE(prefix.back())) prefix.back() = L'_';
    }
    return folder + Narrow(prefix);
}

struct HandleCloser {
    void operator()(void* handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

OwnedHandle Opened(HANDLE handle)
{
    return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The user this run runs as.
std::vector<unsigned char> ThisUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) throw EInOutError(GetLastError());
    const OwnedHandle held(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)) throw EInOutError(GetLastError());
    return user;
}

// Whether the file behind the handle is a plain file that the user owns.
bool OwnedPlainFile(HANDLE handle, PSID user)
{
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) ||
        (info.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    const bool owned = owner && EqualSid(owner, user);
    LocalFree(descriptor);
    return owned;
}

bool SameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    return GetFileInformationByHandle(a, &one) && GetFileInformationByHandle(b, &other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

// Whether the lock file under name, which the user owns, is held by a run. One that no run holds
// is left from a run that could not remove it, and is removed.
bool HeldByARun(const std::string& name, PSID user)
{
    // Asking for its owner shares every use, so a held file opens too.
    const OwnedHandle looked = Opened(CreateFileA(name.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!looked || !OwnedPlainFile(looked.get(), user)) return false;
    const OwnedHandle taken = Opened(CreateFileA(name.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!taken) return GetLastError() == ERROR_SHARING_VIOLATION;
    // Removed only when it is still the file whose owner was asked.
    if (SameFile(looked.get(), taken.get())) {
        FILE_DISPOSITION_INFO remove{TRUE};
        SetFileInformationByHandle(taken.get(), FileDispositionInfo, &remove, sizeof remove);
    }
    return false;
}

// Whether a run other than the one holding ownName holds a lock of the set.
bool AnotherRunHolds(const std::string& prefix, const std::string& ownName)
{
    const std::vector<unsigned char> user = ThisUser();
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    const std::string start = FileNamePart(prefix);
    const std::string folder = prefix.substr(0, prefix.size() - start.size());
    bool held = false;
    ForEachNameBeside(prefix, [&](const std::string& name) {
        if (name.size() != start.size() + RandomLength ||
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.data(), static_cast<int>(start.size()), start.data(),
                           static_cast<int>(start.size())) != CSTR_EQUAL)
            return;
        const std::string lockName = folder + name;
        if (lockName != ownName && HeldByARun(lockName, sid)) held = true;
    });
    return held;
}

}  // namespace

SetLock::SetLock(const std::string& basePath) : handle_(0)
{
    const std::string prefix = LockPrefix(basePath);
    std::minstd_rand pause(GetCurrentProcessId() ^ GetTickCount());
    // Two runs started at one moment may each find the other's lock and both give way: each
    // tries again after a pause of its own, so that one of them takes the set.
    constexpr int Tries = 8;
    for (int tries = 0; tries < Tries; ++tries) {
        if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5 + pause() % 20));
        const std::string name = prefix + RandomEnd();
        const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS) continue;
            if (error == ERROR_FILENAME_EXCED_RANGE) throw PieceNamesTooLong(FileNamePart(basePath));
            throw EInOutError(error);
        }
        if (!AnotherRunHolds(prefix, name)) {
            name_ = name;
            handle_ = reinterpret_cast<std::intptr_t>(handle);
            return;
        }
        CloseHandle(handle);
    }
    throw FileInUse(FileNamePart(basePath));
}

SetLock::~SetLock()
{
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}
