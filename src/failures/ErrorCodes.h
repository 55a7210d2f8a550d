// The codes a failed file step carries: the Windows system error codes, which the POSIX build
// maps its errors to so that the program decides alike on every platform, and the file
// layer's own codes 100 to 106.
#pragma once

#include <cstdint>

constexpr std::uint32_t ErrorFileNotFound = 2;
constexpr std::uint32_t ErrorPathNotFound = 3;
constexpr std::uint32_t ErrorTooManyOpenFiles = 4;
constexpr std::uint32_t ErrorAccessDenied = 5;
constexpr std::uint32_t ErrorInvalidHandle = 6;
constexpr std::uint32_t ErrorGenFailure = 31;
constexpr std::uint32_t ErrorSharingViolation = 32;
constexpr std::uint32_t ErrorFileExists = 80;
constexpr std::uint32_t ErrorInvalidParameter = 87;
constexpr std::uint32_t ErrorDiskFull = 112;
constexpr std::uint32_t ErrorInvalidName = 123;
constexpr std::uint32_t ErrorBusy = 170;
constexpr std::uint32_t ErrorFilenameExceedsRange = 206;
constexpr std::uint32_t ErrorFileTooLarge = 223;
constexpr std::uint32_t ErrorIoDevice = 1117;
constexpr std::uint32_t ErrorDiskQuotaExceeded = 1295;
constexpr std::uint32_t ErrorCantResolveFilename = 1921;

// The file layer's own: a read past the end, a write that took fewer bytes than it was given,
// a number that could not be read.
constexpr std::uint32_t ReadBeyondEndCode = 100;
constexpr std::uint32_t ShortWriteCode = 101;
constexpr std::uint32_t InvalidNumericInputCode = 106;
