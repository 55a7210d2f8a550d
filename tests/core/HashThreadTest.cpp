// The hash of a join's or a split's pieces on a thread of its own, beside the copy.
#include "files/BlockFile.h"
#include "proof/HashThread.h"
#include "proof/Sha256.h"

#include "TestFiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// On its own thread, piece after piece through two buffers that take turns, as the copy hands
// them, large and small blocks mixed: each digest is taken only once the next piece has ended, and an empty piece right
// after another still has its own digest, in order.
TEST(HashThread, DigestsOfPiecesTakenOnceTheNextHasEnded)
{
    const struct {
        std::string bytes;
        const char* digest;
    } pieces[] = {
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    std::string buffers[2];
    int turn = 0;
    HashThread hash;
    std::vector<std::string> digests;
    for (const auto& piece : pieces) {
        for (std::size_t at = 0; at < piece.bytes.size();) {
            // Large blocks, which the thread hashes, between small ones, which are hashed at once.
            const std::size_t size = turn ? 65536 + at % 4093 : 1 + at % 4093;
            const std::size_t part = std::min<std::size_t>(piece.bytes.size() - at, size);
            turn = 1 - turn;
            buffers[turn].assign(piece.bytes, at, part);
            hash.Add(buffers[turn].data(), part);
            at += part;
        }
        hash.EndPiece();
        if (&piece != pieces) digests.push_back(HexOf(hash.TakeDigest()));
    }
    digests.push_back(HexOf(hash.TakeDigest()));
    ASSERT_EQ(digests.size(), std::size(pieces));
    for (std::size_t i = 0; i < digests.size(); ++i) EXPECT_EQ(digests[i], pieces[i].digest) << "piece " << i;
    // With nothing waiting, a piece's digest at once.
    hash.Add("abc", 3);
    hash.EndPiece();
    EXPECT_EQ(HexOf(hash.TakeDigest()), pieces[2].digest);
}

// Ranges of a file that the thread reads back itself, as after a clone, between blocks handed
// in memory: each piece's digest is that of its bytes in order, however they came, taken once
// the next piece has ended. The ranges run over more than one block of the copy.
TEST(HashThread, RangesReadBackFromTheFile)
{
    TempFolder folder;
    const std::string name = folder / "cloned";
    const std::string bytes = PatternBytes(3 * 1024 * 1024 + 5, 7);
    WriteWholeFile(name, bytes);
    BlockFile file = OpenExisting(name);
    const auto digestOf = [](const std::string& piece) {
        Sha256 hash;
        hash.Add(piece.data(), piece.size());
        return HexOf(hash.Finish());
    };
    const std::size_t half = bytes.size() / 2;
    HashThread hash;
    std::vector<std::string> digests;
    // The first half in one range; then a small and a large block in memory around a range.
    hash.AddFrom(file, 0, static_cast<std::int64_t>(half));
    hash.EndPiece();
    const std::string small = bytes.substr(half, 3), large = bytes.substr(half + 1003, 200000);
    hash.Add(small.data(), small.size());
    hash.AddFrom(file, static_cast<std::int64_t>(half + 3), 1000);
    hash.Add(large.data(), large.size());
    hash.AddFrom(file, static_cast<std::int64_t>(half + 201003),
                 static_cast<std::int64_t>(bytes.size() - half - 201003));
    hash.EndPiece();
    digests.push_back(HexOf(hash.TakeDigest()));
    digests.push_back(HexOf(hash.TakeDigest()));
    EXPECT_EQ(digests[0], digestOf(bytes.substr(0, half)));
    EXPECT_EQ(digests[1], digestOf(bytes.substr(half)));
}

// More ranges than wait in line at once, with the ends of pieces among them: the caller goes on
// handing while the thread reads and hashes, and each piece's digest is still that of its ranges
// one after the other. Here one file's bytes are handed again and again: 4 MiB a range, 23
// ranges in all, far more than the thread lets wait.
TEST(HashThread, RangesWaitInLine)
{
    TempFolder folder;
    const std::string name = folder / "joined";
    const std::string bytes = PatternBytes(4 * 1024 * 1024 + 3, 11);
    WriteWholeFile(name, bytes);
    BlockFile file = OpenExisting(name);
    const auto length = static_cast<std::int64_t>(bytes.size());
    const int ranges[] = {9, 1, 13};
    HashThread hash;
    for (const int count : ranges) {
        // Each piece begins one byte into the file, so that no range starts on a block.
        hash.AddFrom(file, 1, length - 1);
        for (int i = 1; i < count; ++i) hash.AddFrom(file, 0, length);
        hash.EndPiece();
    }
    for (const int count : ranges) {
        Sha256 expected;
        expected.Add(bytes.data() + 1, bytes.size() - 1);
        for (int i = 1; i < count; ++i) expected.Add(bytes.data(), bytes.size());
        EXPECT_EQ(HexOf(hash.TakeDigest()), HexOf(expected.Finish())) << count << " ranges";
    }
}
