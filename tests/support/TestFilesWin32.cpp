#include "TestFiles.h"

// Under Wine the host's file system is drive Z:.
std::string HostPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}
