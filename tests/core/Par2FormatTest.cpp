#include "recovery/Par2Format.h"

#include <gtest/gtest.h>
#include <string>

namespace {

Par2::Id IdOf(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes)
{
    Par2::Id id{};
    for (const auto& [index, value] : bytes) id[index] = value;
    return id;
}

}  // namespace

// A header is written as the format lays it out and read back; bytes without the magic are no header.
TEST(Par2Format, Header)
{
    Par2::PacketHeader header;
    header.length = 0x0102030405060708;
    header.packetMd5 = IdOf({{0, 0xAA}, {15, 0xBB}});
    header.setId = IdOf({{0, 0x11}, {15, 0x22}});
    header.type = Par2::RecoverySliceType;
    const auto bytes = Par2::EncodeHeader(header);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16),
              std::string("PAR2\0PKT\x08\x07\x06\x05\x04\x03\x02\x01", 16));
    EXPECT_EQ(bytes[16], 0xAA);
    EXPECT_EQ(bytes[31], 0xBB);
    EXPECT_EQ(bytes[32], 0x11);
    EXPECT_EQ(bytes[47], 0x22);
    EXPECT_EQ(std::string(bytes.begin() + 48, bytes.end()), std::string("PAR 2.0\0RecvSlic", 16));
    const auto read = Par2::DecodeHeader(bytes.data());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->length, header.length);
    EXPECT_EQ(read->packetMd5, header.packetMd5);
    EXPECT_EQ(read->setId, header.setId);
    EXPECT_EQ(read->type, header.type);
    auto damaged = bytes;
    damaged[4] = 1;
    EXPECT_FALSE(Par2::DecodeHeader(damaged.data()));
}

// File IDs are ordered as little-endian numbers: the last byte weighs most, which a bytewise
// compare gets backwards.
TEST(Par2Format, IdOrder)
{
    const struct {
        Par2::Id a, b;
        bool before;
    } cases[] = {
        {IdOf({{0, 1}}), IdOf({{0, 2}}), true},   {IdOf({{0, 2}}), IdOf({{15, 1}}), true},
        {IdOf({{15, 1}}), IdOf({{0, 2}}), false}, {IdOf({{0, 9}, {14, 1}}), IdOf({{0, 1}, {15, 1}}), true},
        {IdOf({{3, 5}}), IdOf({{3, 5}}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Par2::IdBefore(c.a, c.b), c.before) << HexOf(c.a) << " " << HexOf(c.b);
}

// Bodies are padded with zeros to a multiple of 4, and a packet's MD5 covers its set id, type and body.
TEST(Par2Format, PacketOfBody)
{
    Par2::Bytes body;
    Par2::AppendPaddedText(body, "abcde");
    EXPECT_EQ(body, (Par2::Bytes{'a', 'b', 'c', 'd', 'e', 0, 0, 0}));
    Par2::AppendNumber(body, 0x01020304, 4);
    const Par2::Id setId = IdOf({{7, 7}});
    const auto packet = Par2::Packet(setId, Par2::CreatorType, body);
    ASSERT_EQ(packet.size(), Par2::HeaderLength + 12);
    const auto header = Par2::DecodeHeader(packet.data());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->length, packet.size());
    Md5 md5;
    md5.Add(packet.data() + 32, packet.size() - 32);
    EXPECT_EQ(header->packetMd5, md5.Finish());
    EXPECT_EQ(Par2::Bytes(packet.end() - 4, packet.end()), (Par2::Bytes{4, 3, 2, 1}));
}
