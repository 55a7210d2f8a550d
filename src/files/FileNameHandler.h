#pragma once

#include <string>

// The absolute form of a path, with every component under its long name where the system
// has short ones. Raises EInOutError when the system cannot form an absolute path (on POSIX
// systems, when the folder cannot be found).
std::string ExpandLongFileName(const std::string& path);

// The last component of a path: the file's own name, without its folder.
std::string FileNamePart(const std::string& path);
// The folder a path names its file in: "." for a bare name, the root with its separator.
std::string FolderPart(const std::string& path);
