/*
 * Turns /tmp/a into Z:\tmp\a, and keeps a path read-only while an Unwritable lives.
 */
#include "TestFiles.h"

#include <windows.h>

// Under Wine the host's file system is drive Z:.
std::string HostPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

Unwritable::Unwritable(std::string path) : path_(std::move(path))
{
    // The call sets all attributes at once, so the present ones are read and carried over.
    SetFileAttributesA(path_.c_str(), GetFileAttributesA(path_.c_str()) | FILE_ATTRIBUTE_READONLY);
}

Unwritable::~Unwritable()
{
    SetFileAttributesA(path_.c_str(), GetFileAttributesA(path_.c_str()) & ~FILE_ATTRIBUTE_READONLY);
}
