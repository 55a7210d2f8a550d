#include "pieces/CombinePieces.h"
#include "pieces/FileNameHandler.h"
#include "pieces/BlockFile.h"
#include "pieces/PieceSet.h"
#include "startup/Failures.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Writes down every notification, in order, as text.
class Recorder : public CombineReceiver {
public:
    void OnCombineStart(const std::string& basePath) override { events.push_back("start " + basePath); }
    void OnPieceCount(std::int32_t count) override { events.push_back("count " + std::to_string(count)); }
    void OnPieceStarted(std::int32_t position) override { events.push_back("piece " + std::to_string(position)); }
    void OnCombineDone() override { events.push_back("done"); }

    std::vector<std::string> events;
};

// Pieces of the given sizes under base; returns their bytes joined.
std::string MakePieces(const std::string& base, const std::vector<std::size_t>& sizes)
{
    std::string joined;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        const std::string bytes = PatternBytes(sizes[k], static_cast<std::uint32_t>(k + 1));
        WriteWholeFile(MakePieceName(base, static_cast<std::int32_t>(k + 1)), bytes);
        joined += bytes;
    }
    return joined;
}

}  // namespace

TEST(CombinePieces, JoinsTheSetFromAnyPieceAndDeletesEachPiece)
{
    TempFolder folder;
    const std::string base = folder / "report.doc";
    const std::string joined = MakePieces(base, {1024, 2048, 100});
    Recorder recorder;
    CombinePieces(MakePieceName(base, 2), recorder);
    EXPECT_EQ(ReadWholeFile(base), joined);
    for (int ordinal : {1, 2, 3}) EXPECT_FALSE(FileExists(MakePieceName(base, ordinal)));
    const std::vector<std::string> expected = {"start " + base, "count 3", "piece 1", "piece 2", "piece 3", "done"};
    EXPECT_EQ(recorder.events, expected);
}

TEST(CombinePieces, EndsTheSetAtAGapAndLeavesWhatFollows)
{
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string joined = MakePieces(base, {10, 20});
    WriteWholeFile(MakePieceName(base, 4), "four");
    MakeFolder(MakePieceName(base, 3) + "x");
    Recorder recorder;
    CombinePieces(MakePieceName(base, 1), recorder);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 4)), "four");
    EXPECT_EQ(recorder.events[1], "count 2");
}

TEST(CombinePieces, AFolderNamedLikeAPieceEndsTheSetBeforeIt)
{
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string joined = MakePieces(base, {10, 20});
    MakeFolder(MakePieceName(base, 3));
    WriteWholeFile(MakePieceName(base, 4), "four");
    Recorder recorder;
    CombinePieces(MakePieceName(base, 1), recorder);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_TRUE(FolderExists(MakePieceName(base, 3)));
}

TEST(CombinePieces, EmptyPiecesAndExactBlocksAreJoinedWhole)
{
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string joined = MakePieces(base, {0, 1024 * 1024, 1, 0, 3 * 1024 * 1024 + 5});
    Recorder recorder;
    CombinePieces(MakePieceName(base, 5), recorder);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_EQ(recorder.events.size(), 8u);
    EXPECT_EQ(recorder.events[6], "piece 5");
}

TEST(CombinePieces, WithoutPieceOneTouchesNoFile)
{
    TempFolder folder;
    const std::string base = folder / "report.doc";
    WriteWholeFile(base, "the original");
    WriteWholeFile(MakePieceName(base, 2), "two");
    Recorder recorder;
    CombinePieces(MakePieceName(base, 2), recorder);
    EXPECT_EQ(ReadWholeFile(base), "the original");
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 2)), "two");
    const std::vector<std::string> expected = {"start " + base, "count 0", "done"};
    EXPECT_EQ(recorder.events, expected);

    Recorder another;
    CombinePieces(folder / "nothing.bin.001.split", another);
    EXPECT_FALSE(FileExists(folder / "nothing.bin"));
}

TEST(CombinePieces, ReplacesAFileUnderTheBasePath)
{
    TempFolder folder;
    const std::string base = folder / "report.doc";
    WriteWholeFile(base, std::string(5000, 'o'));
    const std::string joined = MakePieces(base, {300});
    Recorder recorder;
    CombinePieces(MakePieceName(base, 1), recorder);
    EXPECT_EQ(ReadWholeFile(base), joined);
}

TEST(CombinePieces, UsesTheBasePathOfAPieceBeyond999AsItsNameGives)
{
    TempFolder folder;
    const std::string base = folder / "d";
    MakePieces(base, {1, 1});
    Recorder recorder;
    CombinePieces(MakePieceName(base, 1000), recorder);
    EXPECT_EQ(recorder.events.front(), "start " + base + ".");
    EXPECT_EQ(recorder.events[1], "count 0");
    EXPECT_TRUE(FileExists(MakePieceName(base, 1)));
}

TEST(CombinePieces, RefusesAnEmptyBasePathBeforeTouchingAFile)
{
    // A piece right under the root whose full path has only the ten characters of a suffix.
    const std::string root = ExpandLongFileName("/");
    const std::string piecePath = root + std::string(".001.split").substr(root.size());
    ASSERT_EQ(ExpandLongFileName(piecePath).size(), PieceSuffixLength);
    Recorder recorder;
    try {
        CombinePieces(piecePath, recorder);
        FAIL() << "no failure";
    } catch (const EInOutError& failure) {
        EXPECT_EQ(failure.ErrorCode(), 3u);
    }
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start "});
}

TEST(CombinePieces, AnOutputThatCannotBeCreatedChangesNoFile)
{
    REQUIRE_SPECIAL_FILES();
    const std::string base = SpecialPath("locked/locked.bin");
    const std::string joined = MakePieces(base, {100, 200});
    Recorder recorder;
    EXPECT_THROW(CombinePieces(MakePieceName(base, 1), recorder), EInOutError);
    EXPECT_EQ(ReadWholeFile(base), "locked");
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 1)) + ReadWholeFile(MakePieceName(base, 2)), joined);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start " + base});
    for (int ordinal : {1, 2}) DeletePiece(MakePieceName(base, ordinal));
}

TEST(CombinePieces, APieceThatCannotBeOpenedStopsTheJoinWithEveryByteKept)
{
    REQUIRE_SPECIAL_FILES();
    // Piece 2 of this set may not be written, so it cannot be opened for reading and writing.
    const std::string base = SpecialPath("locked/pieces/data");
    WriteWholeFile(MakePieceName(base, 1), "one");
    WriteWholeFile(MakePieceName(base, 3), "three");
    Recorder recorder;
    try {
        CombinePieces(MakePieceName(base, 1), recorder);
        FAIL() << "no failure";
    } catch (const EInOutError& failure) {
        EXPECT_EQ(failure.Message(), "File access denied");
    }
    EXPECT_EQ(ReadWholeFile(base), "one");
    EXPECT_FALSE(FileExists(MakePieceName(base, 1)));
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 2)) + ReadWholeFile(MakePieceName(base, 3)), "twothree");
    const std::vector<std::string> expected = {"start " + base, "count 3", "piece 1"};
    EXPECT_EQ(recorder.events, expected);
    for (const std::string& name : {base, MakePieceName(base, 3)}) DeletePiece(name);
}

TEST(CombinePieces, AFullDiskStopsTheJoinWithEveryByteKept)
{
    REQUIRE_SPECIAL_FILES();
    // Two pieces of 24 KiB fill 48 KiB of the disk's 64 KiB; the first does not fit again.
    const std::string base = SpecialPath("full/data");
    const std::string joined = MakePieces(base, {24 * 1024, 24 * 1024});
    Recorder recorder;
    try {
        CombinePieces(MakePieceName(base, 1), recorder);
        FAIL() << "no failure";
    } catch (const EInOutError& failure) {
        EXPECT_EQ(failure.ErrorCode(), 112u);
    }
    const std::string output = ReadWholeFile(base);
    EXPECT_EQ(output, joined.substr(0, output.size()));
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 1)) + ReadWholeFile(MakePieceName(base, 2)), joined);
    for (const std::string& name : {base, MakePieceName(base, 1), MakePieceName(base, 2)}) EXPECT_TRUE(DeletePiece(name));
}
