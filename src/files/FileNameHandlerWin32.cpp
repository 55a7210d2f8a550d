// Path normalisation on Windows: the full path, then its long form where the input was
// already absolute. Buffers are sized from the system's answer, so a long path comes back whole.
#include "files/FileNameHandler.h"

#include "failures/Failures.h"
#include "files/PathLookupWin32.h"

#include <windows.h>

std::string ExpandLongFileName(const std::string& path)
{
    const auto fullPath = LookUpPath<char>(
        [&](char* buffer, DWORD room) { return GetFullPathNameA(path.c_str(), room, buffer, nullptr); });
    if (!fullPath) throw EInOutError(GetLastError());
    if (*fullPath != path) return *fullPath;
    return LookUpPath<char>([&](char* buffer, DWORD room) { return GetLongPathNameA(path.c_str(), buffer, room); })
        .value_or(*fullPath);
}

// The code page may have characters of two bytes (Shift-JIS, GBK, Big5), whose second byte can
// be a backslash: the text is read a character at a time, never a byte.
std::string FileNamePart(const std::string& path)
{
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '\\' || c == '/' || c == ':') nameStart = i + 1;
        else if (IsDBCSLeadByte(static_cast<BYTE>(c))) ++i;
    }
    return path.substr(nameStart);
}

std::string FolderPart(const std::string& path)
{
    const std::size_t nameStart = path.size() - FileNamePart(path).size();
    if (nameStart == 0) return ".";
    const std::size_t separator = nameStart - 1;
    if (path[separator] == ':' || separator == 0 || path[separator - 1] == ':') return path.substr(0, separator + 1);
    return path.substr(0, separator);
}
