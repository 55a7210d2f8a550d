// The failures of the POSIX file layer: each carries the code Windows gives for the same
// situation, and a message in the system's own words that names the file.
#pragma once

#include "failures/Failures.h"

#include <cstdint>
#include <string>

// The Windows error code for a POSIX errno value raised by an operation on the named file.
std::uint32_t WindowsErrorCode(int error, const std::string& name);

// The failure of a step on the named file, as "Cannot open “report.doc”: No such file or
// directory": the step, the file's name without its folder, and the system's text for errno.
EInOutError FileStepFailure(const std::string& step, int error, const std::string& name);
