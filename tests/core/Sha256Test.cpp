#include "proof/Sha256.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

// The system's SHA-256 gives the published digests, whether the bytes come at once or in parts,
// and starts afresh after each digest.
TEST(Sha256, PublishedDigests)
{
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    Sha256 hash;
    for (const auto& c : cases) {
        hash.Add(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(HexOf(hash.Finish()), c.digest);
        // The same bytes in uneven parts.
        for (std::size_t at = 0; at < c.bytes.size();) {
            const std::size_t part = std::min<std::size_t>(c.bytes.size() - at, 1 + at % 4093);
            hash.Add(c.bytes.data() + at, part);
            at += part;
        }
        EXPECT_EQ(HexOf(hash.Finish()), c.digest);
    }
}
