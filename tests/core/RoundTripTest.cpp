#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"

#include "TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace {

SplitReceiver toTheEnd;

class PieceCounter : public CombineReceiver {
public:
    void OnPieceCount(std::int32_t count, std::int64_t) override { pieces = count; }
    std::int32_t pieces = -1;
};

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
