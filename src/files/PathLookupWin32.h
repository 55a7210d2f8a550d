// A path lookup of the system (GetFullPathName, GetLongPathName) with a buffer sized from its
// answer, so that a long path comes back whole.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Calls lookup(buffer, room), which answers with the room it needs when the buffer is too
// small; nothing when the lookup fails.
template <typename Char, typename Lookup>
std::optional<std::basic_string<Char>> LookUpPath(Lookup lookup)
{
    DWORD needed = lookup(nullptr, 0);
    while (needed != 0) {
        std::basic_string<Char> buffer(needed, Char());
        const DWORD written = lookup(buffer.data(), needed);
        if (written == 0) break;
        if (written < needed) {
            buffer.resize(written);
            return buffer;
        }
        needed = written;  // the path grew meanwhile; try again with the room it asks for now
    }
    return std::nullopt;
}
