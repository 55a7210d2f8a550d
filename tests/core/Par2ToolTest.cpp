// The recovery files against the tool people already have: Debian's par2 (par2cmdline).
#include "recovery/Par2Format.h"

#include "ChildProcess.h"
#include "TestFiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string Par2Program = "/usr/bin/par2";

// The packets of a recovery file, whole, in their order.
std::vector<Par2::Bytes> PacketsOf(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    std::vector<Par2::Bytes> packets;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto header = Par2::DecodeHeader(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
        if (!header || header->length < Par2::HeaderLength || header->length > bytes.size() - at) {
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
    std::copy(packet.begin() + 48, packet.begin() + 64, type.begin());
    return type;
}

}  // namespace

// par2's main packet is the one built here: the File ID of each file from the MD5 of its first
// 16 KiB, its length and its name, the files in par2's order, the set id from the main body.
TEST(Par2Tool, MainPacketAndFileIds)
{
    TempFolder folder;
    const std::size_t lengths[] = {100, 16383, 16384, 16385, 40000, 3, 20000, 16384, 7};
    std::vector<std::string> arguments = {"create",           "-q", "-q", "-B" + folder.Path(), "-s4096", "-c1",
                                          folder / "set.par2"};
    std::map<Par2::Id, std::string> names;
    std::vector<Par2::Id> ids;
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        const std::string name = "piece." + std::to_string(i) + ".split";
        const std::string bytes = PatternBytes(lengths[i], static_cast<std::uint32_t>(i));
        WriteWholeFile(folder / name, bytes);
        arguments.push_back(folder / name);
        Md5 md5;
        md5.Add(bytes.data(), std::min(bytes.size(), Par2::IdentifiedLength));
        ids.push_back(Par2::FileId(md5.Finish(), bytes.size(), name));
        names[ids.back()] = name;
    }
    // A bytewise order of these IDs differs from par2's, so that the test sees either fault.
    auto bytewise = ids, littleEndian = ids;
    std::sort(bytewise.begin(), bytewise.end());
    std::sort(littleEndian.begin(), littleEndian.end(), Par2::IdBefore);
    ASSERT_NE(bytewise, littleEndian);

    ChildProcess par2(Par2Program, arguments);
    ASSERT_EQ(par2.Wait(), 0);

    const Par2::Bytes mainBody = Par2::MainBody(4096, ids);
    const Par2::Id setId = Par2::SetIdOf(mainBody);
    const auto expectedMain = Par2::Packet(setId, Par2::MainType, mainBody);
    const auto packets = PacketsOf(folder / "set.par2");
    std::vector<Par2::Id> described;
    int mains = 0;
    for (const auto& packet : packets) {
        const auto header = Par2::DecodeHeader(packet.data());
        EXPECT_EQ(header->setId, setId);
        if (TypeOf(packet) == Par2::MainType) {
            ++mains;
            EXPECT_EQ(packet, expectedMain);
        } else if (TypeOf(packet) == Par2::FileDescriptionType) {
            Par2::Id id{};
            std::copy(packet.begin() + 64, packet.begin() + 80, id.begin());
            described.push_back(id);
            const std::string& name = names[id];
            ASSERT_FALSE(name.empty()) << "par2 describes a file by an ID not made here: " << HexOf(id);
            EXPECT_EQ(std::string(packet.begin() + 120, packet.begin() + 120 + name.size()), name);
        }
    }
    EXPECT_EQ(mains, 1);
    std::sort(described.begin(), described.end());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(described, ids);
}
