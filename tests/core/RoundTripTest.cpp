#include "files/BlockFile.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"

#include "TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

SplitReceiver toTheEnd;

class PieceCounter : public CombineReceiver {
public:
    void OnPieceCount(std::int32_t count, std::int64_t) override { pieces = count; }
    std::int32_t pieces = -1;
};

// Whether two files hold the same bytes, read a block at a time.
bool SameBytes(const std::string& a, const std::string& b)
{
    BlockFile first = OpenExisting(a), second = OpenExisting(b);
    std::vector<char> one(1 << 20), other(1 << 20);
    for (;;) {
        std::size_t got = 0, more = 0;
        while (got < one.size() && (more = ReadBlock(first, one.data() + got, one.size() - got)) > 0) got += more;
        std::size_t gotOther = 0;
        while (gotOther < other.size() &&
               (more = ReadBlock(second, other.data() + gotOther, other.size() - gotOther)) > 0)
            gotOther += more;
        if (got != gotOther || !std::equal(one.begin(), one.begin() + got, other.begin())) return false;
        if (got == 0) return true;
    }
}

}  // namespace

// A split and then a combine give the source back byte for byte.
TEST(RoundTrip, GivesTheSourceBack)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 40; ++round) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 400000)(random);
        const int k = std::uniform_int_distribution<int>(1, 120)(random);
        SCOPED_TRACE(std::to_string(length) + " bytes in pieces of " + std::to_string(k) + " K");

        TempFolder folder;
        const std::string source = folder / "source.bin";
        const std::string bytes = PatternBytes(length, static_cast<std::uint32_t>(round));
        WriteWholeFile(source, bytes);
        SplitFile(source, std::to_string(k), toTheEnd);

        const std::size_t pieceBytes = static_cast<std::size_t>(k) * 1024;
        const std::size_t expectedPieces = (length + pieceBytes - 1) / pieceBytes;
        ASSERT_EQ(ListPieces(source).size(), expectedPieces);
        std::filesystem::remove(source);

        PieceCounter receiver;
        const int from = expectedPieces == 0 ? 1 : std::uniform_int_distribution<int>(1, int(expectedPieces))(random);
        CombinePieces(MakePieceName(source, from), receiver);
        EXPECT_EQ(receiver.pieces, static_cast<std::int32_t>(expectedPieces));
        if (expectedPieces > 0) {
            EXPECT_EQ(ReadWholeFile(source), bytes);
        } else {
            EXPECT_FALSE(FileExists(source));
        }
        EXPECT_TRUE(ListPieces(source).empty());
    }
}

// A piece of more than 4 GiB (4,194,305 K), whose length passes both what a signed and what an
// unsigned 32-bit count holds, and a last piece of 3 bytes: a sparse source (no room taken
// where the file system allows it) with marked bytes on either side of 2 GiB, 4 GiB and the
// pieces' edge, cut and joined back byte for byte.
TEST(RoundTrip, PiecesOfMoreThan4GiB)
{
    TempFolder folder;
    const std::string source = folder / "disc.img";
    constexpr std::int64_t pieceBytes = (std::int64_t{4} << 30) + 1024;
    const std::int64_t marks[] = {0,
                                  (std::int64_t{1} << 31) - 1,
                                  std::int64_t{1} << 31,
                                  (std::int64_t{1} << 32) - 1,
                                  std::int64_t{1} << 32,
                                  pieceBytes - 1,
                                  pieceBytes,
                                  pieceBytes + 2};
    {
        bool created = false;
        BlockFile file = OpenOrCreate(source, Sharing::Exclusive, created);
        CutFile(file, pieceBytes + 3);
        char mark = 'a';
        for (const std::int64_t at : marks) {
            MoveTo(file, at);
            ASSERT_EQ(WriteBlock(file, &mark, 1), 1u);
            ++mark;
        }
    }
    SplitFile(source, "4194305", toTheEnd);
    EXPECT_EQ(ListPieces(source), (std::vector<std::string>{MakePieceName(source, 1), MakePieceName(source, 2)}));
    EXPECT_EQ(SizeOf(MakePieceName(source, 1)), pieceBytes);
    EXPECT_EQ(ReadWholeFile(MakePieceName(source, 2)), std::string("g\0h", 3));

    const std::string before = folder / "disc.img.before";
    std::filesystem::rename(source, before);
    PieceCounter receiver;
    CombinePieces(MakePieceName(source, 2), receiver);
    EXPECT_EQ(receiver.pieces, 2);
    EXPECT_TRUE(ListPieces(source).empty());
    EXPECT_EQ(SizeOf(source), pieceBytes + 3);
    EXPECT_TRUE(SameBytes(source, before));
}
