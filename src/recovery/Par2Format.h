// The layout the recovery files share with every PAR 2.0 tool: each packet is a 64-byte header
// (magic, length, the packet's MD5, the recovery set's id, the packet's type) and a body whose
// length is a multiple of 4; every number in it is little-endian.
#pragma once

#include "proof/MessageDigest.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Par2 {

using Id = Md5Digest;
using PacketType = std::array<std::uint8_t, 16>;
using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> Magic = {'P', 'A', 'R', '2', 0, 'P', 'K', 'T'};
constexpr std::size_t HeaderLength = 64;
// A File ID names a file by the MD5 of this many of its first bytes (and its length and name).
constexpr std::size_t IdentifiedLength = 16384;

extern const PacketType MainType;
extern const PacketType FileDescriptionType;
extern const PacketType SliceChecksumType;  // IFSC: the MD5 and CRC-32 of each slice of one file
extern const PacketType RecoverySliceType;
extern const PacketType CreatorType;

struct PacketHeader {
    std::uint64_t length = 0;  // of the whole packet, header included
    Id packetMd5{};            // of everything after this field: set id, type and body
    Id setId{};
    PacketType type{};
};

std::array<std::uint8_t, HeaderLength> EncodeHeader(const PacketHeader& header);
// The header at bytes, or none where its magic is not there; its numbers are not checked.
std::optional<PacketHeader> DecodeHeader(const std::uint8_t* bytes);

// Starts the packet MD5 of a body too large to hold at once with the set id and the type; the
// body is added to it in parts.
void StartPacketMd5(Md5& md5, const Id& setId, const PacketType& type);
// A whole packet of a body held at once; the body's length is a multiple of 4.
Bytes Packet(const Id& setId, const PacketType& type, const Bytes& body);

// Little-endian numbers appended to a body.
void AppendNumber(Bytes& body, std::uint64_t value, std::size_t bytes);
void AppendBytes(Bytes& body, const std::uint8_t* bytes, std::size_t count);
// Text padded with zeros to a multiple of 4 bytes.
void AppendPaddedText(Bytes& body, const std::string& text);

Id FileId(const Md5Digest& first16KiB, std::uint64_t length, const std::string& name);
// File IDs compared as par2cmdline compares them: as little-endian 128-bit numbers, from their
// last byte, not bytewise from their first. Slices are numbered and files listed in this order.
bool IdBefore(const Id& a, const Id& b);

// The main packet's body: the slice size and the File IDs of the recovery set in their order
// (the given ones are sorted); this format's files outside the recovery set are never used.
Bytes MainBody(std::uint64_t sliceSize, std::vector<Id> fileIds);
// The recovery set's id, which every packet of the set carries.
Id SetIdOf(const Bytes& mainBody);

}  // namespace Par2
