/*
 * Spells a SHA-256 digest as 64 hex digits, the high half of each byte first.
 */
#include "proof/Sha256.h"

std::string HexOf(const Sha256Digest& digest)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0xF];
    }
    return hex;
}
