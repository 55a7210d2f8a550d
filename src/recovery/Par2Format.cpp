/*
 * Packs and unpacks packet headers, builds packet bodies and derives the ids that tie them
 * together. The set id is the MD5 of the main body, so MainBody and SetIdOf come before any call
 * of Packet, which puts that id into each header. Numbers are stored lowest byte first by
 * shifting, whatever the processor's own order.
 */
#include "recovery/Par2Format.h"

#include <algorithm>
#include <cstring>

namespace Par2 {

namespace {

// The 17 characters are the 16 of the type and the literal's closing zero, so a name of another
// length does not compile.
constexpr PacketType TypeNamed(const char (&name)[17])
{
    PacketType type{};
    for (std::size_t i = 0; i < type.size(); ++i) type[i] = static_cast<std::uint8_t>(name[i]);
    return type;
}

std::uint64_t NumberAt(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    // Starts at the last byte, the highest: 01 02 followed by six zeros gives 0x0201, or 513.
    for (std::size_t i = 8; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

const PacketType MainType = TypeNamed("PAR 2.0\0Main\0\0\0\0");
const PacketType FileDescriptionType = TypeNamed("PAR 2.0\0FileDesc");
const PacketType SliceChecksumType = TypeNamed("PAR 2.0\0IFSC\0\0\0\0");
const PacketType RecoverySliceType = TypeNamed("PAR 2.0\0RecvSlic");
const PacketType CreatorType = TypeNamed("PAR 2.0\0Creator\0");

std::array<std::uint8_t, HeaderLength> EncodeHeader(const PacketHeader& header)
{
    std::array<std::uint8_t, HeaderLength> bytes{};
    std::memcpy(bytes.data(), Magic.data(), Magic.size());
    for (std::size_t i = 0; i < 8; ++i) bytes[8 + i] = static_cast<std::uint8_t>(header.length >> (8 * i));
    std::memcpy(bytes.data() + 16, header.packetMd5.data(), 16);
    std::memcpy(bytes.data() + 32, header.setId.data(), 16);
    std::memcpy(bytes.data() + 48, header.type.data(), 16);
    return bytes;
}

std::optional<PacketHeader> DecodeHeader(const std::uint8_t* bytes)
{
    // Nothing but the magic is checked: the length and the MD5 are for the caller to verify. The
    // bytes must hold a whole header.
    if (std::memcmp(bytes, Magic.data(), Magic.size()) != 0) return std::nullopt;
    PacketHeader header;
    header.length = NumberAt(bytes + 8);
    std::memcpy(header.packetMd5.data(), bytes + 16, 16);
    std::memcpy(header.setId.data(), bytes + 32, 16);
    std::memcpy(header.type.data(), bytes + 48, 16);
    return header;
}

// Split from Packet so that a body can be added in parts after it, without being held in memory
// whole.
void StartPacketMd5(Md5& md5, const Id& setId, const PacketType& type)
{
    md5.Add(setId.data(), setId.size());
    md5.Add(type.data(), type.size());
}

Bytes Packet(const Id& setId, const PacketType& type, const Bytes& body)
{
    Md5 md5;
    StartPacketMd5(md5, setId, type);
    md5.Add(body.data(), body.size());
    // The length counts the header too, while the MD5 covers only the set id, the type and the
    // body.
    const auto header = EncodeHeader({HeaderLength + body.size(), md5.Finish(), setId, type});
    Bytes packet(HeaderLength + body.size());
    std::memcpy(packet.data(), header.data(), HeaderLength);
    std::copy(body.begin(), body.end(), packet.begin() + HeaderLength);
    return packet;
}

void AppendNumber(Bytes& body, std::uint64_t value, std::size_t bytes)
{
    // Bytes of value above the count asked for are dropped; the count must not exceed 8, the width
    // of value.
    for (std::size_t i = 0; i < bytes; ++i) body.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendBytes(Bytes& body, const std::uint8_t* bytes, std::size_t count)
{
    body.insert(body.end(), bytes, bytes + count);
}

void AppendPaddedText(Bytes& body, const std::string& text)
{
    body.insert(body.end(), text.begin(), text.end());
    // Five characters get 3 zeros; eight get none, which is what the outer modulo is for.
    body.resize(body.size() + (4 - text.size() % 4) % 4, 0);
}

Id FileId(const Md5Digest& first16KiB, std::uint64_t length, const std::string& name)
{
    Bytes bytes(first16KiB.begin(), first16KiB.end());
    AppendNumber(bytes, length, 8);
    Md5 md5;
    md5.Add(bytes.data(), bytes.size());
    // The name goes in as it is, without the zeros AppendPaddedText would add.
    md5.Add(name.data(), name.size());
    return md5.Finish();
}

// Compares from the last byte to the first, as numbers stored lowest byte first are ordered.
bool IdBefore(const Id& a, const Id& b)
{
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

Bytes MainBody(std::uint64_t sliceSize, std::vector<Id> fileIds)
{
    // Sorted so that the same files give the same body, and with it the same set id, in whatever
    // order they were passed.
    std::sort(fileIds.begin(), fileIds.end(), IdBefore);
    Bytes body;
    AppendNumber(body, sliceSize, 8);
    AppendNumber(body, fileIds.size(), 4);
    for (const Id& id : fileIds) AppendBytes(body, id.data(), id.size());
    return body;
}

Id SetIdOf(const Bytes& mainBody)
{
    Md5 md5;
    md5.Add(mainBody.data(), mainBody.size());
    return md5.Finish();
}

}  // namespace Par2
