// On POSIX systems a name fits when its last component is no longer than the file system of its
// folder takes (NAME_MAX on most) and its absolute form is shorter than PATH_MAX, counted in
// bytes, as the system counts them.
#include "files/NameLength.h"

#include "files/FileNameHandler.h"

#include <climits>
#include <unistd.h>

bool NameFitsSystem(const std::string& name)
{
    const std::string absolute = ExpandLongFileName(name);
    if (absolute.size() >= PATH_MAX) return false;
    const std::string folder = absolute.substr(0, absolute.find_last_of('/') + 1);
    const long longestComponent = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longestComponent < 0) return true;
    return FileNamePart(absolute).size() <= static_cast<std::size_t>(longestComponent);
}
