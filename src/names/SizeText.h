// The maximum piece size as the user types it, in K (units of 1024 bytes).
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t MinPieceK = 1;
constexpr std::int32_t MaxPieceK = 2147483647;  // the largest K of a signed 32-bit number; its bytes take 64 bits

// Converts a size text to a whole number: leading blanks, then decimal with an optional sign,
// or hexadecimal after "$", "x", "X", "0x" or "0X" taken as a 32-bit pattern. Nothing may
// follow the digits. Raises EConvertError quoting the text when it is no such number.
std::int32_t ConvertSizeText(const std::string& text);

// The piece size in bytes for a size text; raises EConvertError when the text is no number
// or a number outside MinPieceK to MaxPieceK.
std::int64_t MaxPieceBytes(const std::string& text);
