#include "proof/Crc32.h"

#include <climits>
#include <zlib.h>

std::uint32_t Crc32(const void* bytes, std::size_t count, std::uint32_t crc)
{
    auto next = static_cast<const Bytef*>(bytes);
    uLong value = crc;
    // zlib takes a count that may be narrower than size_t.
    while (count > 0) {
        const uInt part = count > UINT_MAX ? UINT_MAX : static_cast<uInt>(count);
        value = crc32(value, next, part);
        next += part;
        count -= part;
    }
    return static_cast<std::uint32_t>(value);
}
