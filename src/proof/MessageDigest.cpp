/*
 * Spells bytes as hex, high half first: 0x0A gives "0a", and no bytes give an empty string.
 */
#include "proof/MessageDigest.h"

std::string HexOfBytes(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex += Digits[bytes[i] >> 4];
        hex += Digits[bytes[i] & 0xF];
    }
    return hex;
}
