// Message digests from the system's own library: libcrypto on Linux, CNG on Windows. SHA-256
// proves pieces; MD5 is what the recovery files' format names its packets and slices by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class DigestAlgorithm { Sha256, Md5 };

class MessageDigest {
public:
    explicit MessageDigest(DigestAlgorithm algorithm);
    ~MessageDigest();
    MessageDigest(const MessageDigest&) = delete;
    MessageDigest& operator=(const MessageDigest&) = delete;

    void Add(const void* bytes, std::size_t count);
    // Writes the digest of every byte added since the last Finish (32 bytes for SHA-256, 16 for
    // MD5); the next bytes start a new one.
    void Finish(std::uint8_t* digest);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A digest of one algorithm, returned by value.
template <DigestAlgorithm Algorithm, std::size_t Length>
class Digester {
public:
    using Digest = std::array<std::uint8_t, Length>;

    void Add(const void* bytes, std::size_t count) { digest_.Add(bytes, count); }
    Digest Finish()
    {
        Digest digest{};
        digest_.Finish(digest.data());
        return digest;
    }

private:
    MessageDigest digest_{Algorithm};
};

using Md5 = Digester<DigestAlgorithm::Md5, 16>;
using Md5Digest = Md5::Digest;

// Bytes as lower-case hex digits, two for each.
std::string HexOfBytes(const std::uint8_t* bytes, std::size_t count);

template <std::size_t Length>
std::string HexOf(const std::array<std::uint8_t, Length>& digest)
{
    return HexOfBytes(digest.data(), digest.size());
}
