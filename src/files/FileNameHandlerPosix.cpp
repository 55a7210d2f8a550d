// Path normalisation on POSIX systems: there are no short names, so the result is the
// absolute path in the real folder that the system finds for it.
#include "files/FileNameHandler.h"

#include "failures/Failures.h"
#include "files/PosixErrors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

std::string CurrentFolder()
{
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            throw EInOutError(WindowsErrorCode(errno, "."),
                              std::string("Cannot find the current folder: ") + std::strerror(errno));
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The path as the system resolves it, links and ".." among its components included: "link/.."
// is the folder above the one the link leads to, not the folder that holds the link.
std::string RealPath(const std::string& path, const std::string& named)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) throw FileStepFailure("find the folder of", errno, named);
    return real.get();
}

}  // namespace

std::string ExpandLongFileName(const std::string& path)
{
    const std::string absolute = !path.empty() && path[0] == '/' ? path : CurrentFolder() + "/" + path;
    const std::size_t slash = absolute.find_last_of('/');
    const std::string name = absolute.substr(slash + 1);
    if (name == "." || name == "..") return RealPath(absolute, absolute);
    const std::string folder = RealPath(slash == 0 ? "/" : absolute.substr(0, slash), absolute);
    return (folder == "/" ? "" : folder) + "/" + name;
}

std::string FileNamePart(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
