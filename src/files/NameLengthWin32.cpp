// On Windows a name fits when its full form, with the folder under its long names, has at most
// MaxNameLength characters: the path calls of the ANSI API take no more (MAX_PATH with the
// terminating NUL), and the combine's first step, the full-path lookup, refuses a longer one.
// Characters are counted as the system counts them, in UTF-16 units, whatever the code page.
#include "files/NameLength.h"

#include "files/PathLookupWin32.h"

#include <windows.h>

namespace {

constexpr std::size_t MaxNameLength = MAX_PATH - 1;

std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace

bool NameFitsSystem(const std::string& name)
{
    const std::wstring wide = Wide(name);
    const std::wstring full = LookUpPath<wchar_t>([&](wchar_t* buffer, DWORD room) {
                                  return GetFullPathNameW(wide.c_str(), room, buffer, nullptr);
                              }).value_or(std::wstring());
    if (full.empty()) return true;
    // The file need not exist yet; its folder does, and may be named in short form.
    const std::size_t separator = full.find_last_of(L'\\');
    if (separator == std::wstring::npos) return full.size() <= MaxNameLength;
    const std::wstring folder = full.substr(0, separator + 1);
    const std::wstring longFolder = LookUpPath<wchar_t>([&](wchar_t* buffer, DWORD room) {
                                        return GetLongPathNameW(folder.c_str(), buffer, room);
                                    }).value_or(std::wstring());
    const std::size_t folderLength = longFolder.empty() ? folder.size() : longFolder.size();
    return folderLength + (full.size() - separator - 1) <= MaxNameLength;
}
