/*
 * Puts each sample through both checksums whole and then in two parts, expecting equal results; a
 * single MD5 object serves every pass, so Finish must leave it ready for a new message.
 */
#include "proof/Crc32.h"
#include "proof/MessageDigest.h"

#include <gtest/gtest.h>
#include <string>

// The system's MD5 and zlib's CRC-32 give the published values, at once and in parts.
TEST(Checksums, PublishedValues)
{
    const struct {
        std::string bytes;
        const char* md5;
        std::uint32_t crc32;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", 0},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", 0x352441C2},
        {"123456789", "25f9e794323b453885f5181f1b624d0b", 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6", 0x414FA339},
    };
    Md5 md5;
    for (const auto& c : cases) {
        md5.Add(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(HexOf(md5.Finish()), c.md5) << c.bytes;
        EXPECT_EQ(Crc32(c.bytes.data(), c.bytes.size()), c.crc32) << c.bytes;
        // Rounds down: "123456789" is cut into 4 and 5 bytes, and the empty sample into two parts
        // of no bytes.
        const std::size_t half = c.bytes.size() / 2;
        md5.Add(c.bytes.data(), half);
        md5.Add(c.bytes.data() + half, c.bytes.size() - half);
        EXPECT_EQ(HexOf(md5.Finish()), c.md5) << c.bytes;
        // The first part's CRC is handed on as the start value for the second.
        EXPECT_EQ(Crc32(c.bytes.data() + half, c.bytes.size() - half, Crc32(c.bytes.data(), half)), c.crc32) << c.bytes;
    }
}
