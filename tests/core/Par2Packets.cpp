/*
 * Cuts a recovery file into whole packets by the length each header gives, then reduces creator
 * packets to their type so that files from different creators can be compared.
 */
#include "Par2Packets.h"

#include "TestFiles.h"

#include <algorithm>
#include <gtest/gtest.h>

std::vector<Par2::Bytes> PacketsOf(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    std::vector<Par2::Bytes> packets;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto header = Par2::DecodeHeader(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
        if (bytes.size() - at < Par2::HeaderLength || !header || header->length < Par2::HeaderLength ||
            header->length > bytes.size() - at) {
            // ADD_FAILURE lets the test run on, so the packets found before this point are still
            // returned.
            ADD_FAILURE() << path << ": no packet at " << at;
            break;
        }
        packets.emplace_back(bytes.begin() + at, bytes.begin() + at + header->length);
        at += header->length;
    }
    return packets;
}

Par2::PacketType TypeOf(const Par2::Bytes& packet)
{
    Par2::PacketType type{};
    // The type follows magic, length, MD5 and set id: 8 + 8 + 16 + 16 = 48.
    std::copy(packet.begin() + 48, packet.begin() + 64, type.begin());
    return type;
}

std::vector<Par2::Bytes> PacketsBesideCreator(const std::string& path)
{
    std::vector<Par2::Bytes> packets = PacketsOf(path);
    // Replaced rather than removed, so a creator packet's place in the order still counts.
    for (auto& packet : packets)
        if (TypeOf(packet) == Par2::CreatorType)
            packet = Par2::Bytes(Par2::CreatorType.begin(), Par2::CreatorType.end());
    return packets;
}
