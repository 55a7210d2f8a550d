// Path normalisation on POSIX systems: there are no short names, so the result is the
// absolute path with "." and ".." components resolved by their text, as Windows does.
#include "FileNameHandler.h"

#include "PosixErrors.h"
#include "failures/Failures.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

std::string CurrentFolder()
{
    std::vector<char> buffer(PATH_MAX);
    // ERANGE means the path is longer than the buffer, which is doubled until it fits; another
    // error raises.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            throw EInOutError(WindowsErrorCode(errno, "."),
                              std::string("Cannot find the current folder: ") + std::strerror(errno));
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

std::string ExpandLongFileName(const std::string& path)
{
    // An absolute path never asks for the current folder, so it works even when that folder is
    // gone. An empty path yields the current folder itself.
    const std::string absolute = !path.empty() && path[0] == '/' ? path : CurrentFolder() + "/" + path;

    std::vector<std::string> components;
    std::size_t start = 0;
    // Splits at each slash and keeps a stack of names: "/a/./b/../c" pushes a and b, drops b,
    // pushes c and gives "/a/c". Doubled slashes yield empty components, which are skipped.
    while (start <= absolute.size()) {
        std::size_t end = absolute.find('/', start);
        if (end == std::string::npos) end = absolute.size();
        const std::string component = absolute.substr(start, end - start);
        if (component == "..") {
            // At the root there is nothing to drop, so "/../a" becomes "/a".
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }

    std::string result;
    for (const std::string& component : components) result += "/" + component;
    // With no component left the path is the root. Otherwise a slash at the end of the input is
    // kept, and FileNamePart of such a result is empty.
    if (result.empty()) result = "/";
    else if (!path.empty() && path.back() == '/') result += "/";
    return result;
}

std::string FileNamePart(const std::string& path)
{
    // Without a slash, npos + 1 wraps round to 0 and the whole path is returned.
    return path.substr(path.find_last_of('/') + 1);
}

std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // The root keeps its slash, so "/a" gives "/" and not an empty text.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
