// CRC-32 (the one of zip and PNG) from zlib: the recovery files' format checks each slice by it.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of bytes continuing from crc, that of the bytes before them (0 for none).
std::uint32_t Crc32(const void* bytes, std::size_t count, std::uint32_t crc = 0);
