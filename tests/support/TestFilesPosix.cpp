/*
 * Returns host paths unchanged, since here the program sees the host's own file system.
 */
#include "TestFiles.h"

std::string HostPath(const std::string& unixPath)
{
    return unixPath;
}
