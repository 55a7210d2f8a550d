#pragma once

#include <cstdint>
#include <string>

// The Windows error code for a POSIX errno value raised by an operation on the named file.
std::uint32_t WindowsErrorCode(int error, const std::string& name);
