// Path normalisation on Windows: the full path, then its long form where the input was
// already absolute. Buffers are sized from the system's answer, so a long path comes back whole.
#include "FileNameHandler.h"

#include "failures/Failures.h"

#include <windows.h>

namespace {

// Calls a lookup that answers with the room it needs when the buffer is too small; returns
// false when the lookup fails.
template <typename Lookup>
bool LookUp(Lookup lookup, std::string& result)
{
    DWORD needed = lookup(nullptr, 0);
    while (needed != 0) {
        std::string buffer(needed, '\0');
        const DWORD written = lookup(buffer.data(), needed);
        if (written == 0) break;
        if (written < needed) {
            buffer.resize(written);
            result = std::move(buffer);
            return true;
        }
        needed = written;  // the path grew meanwhile; try again with the room it asks for now
    }
    return false;
}

}  // namespace

std::string ExpandLongFileName(const std::string& path)
{
    std::string fullPath;
    const bool found = LookUp(
        [&](char* buffer, DWORD room) { return GetFullPathNameA(path.c_str(), room, buffer, nullptr); }, fullPath);
    if (!found) throw EInOutError(GetLastError());
    if (fullPath != path) return fullPath;

    std::string longPath;
    if (LookUp([&](char* buffer, DWORD room) { return GetLongPathNameA(path.c_str(), buffer, room); }, longPath))
        return longPath;
    return fullPath;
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
