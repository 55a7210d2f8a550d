#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/CopyBlock.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "names/SizeText.h"
#include "proof/CheckFile.h"

#include "ExpectFailure.h"
#include "Refusals.h"
#include "TestFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A receiver that lets every split run to its end.
SplitReceiver toTheEnd;

std::vector<std::int64_t> PieceSizes(const std::string& base)
{
    std::vector<std::int64_t> sizes;
    for (const std::string& piece : ListPieces(base)) sizes.push_back(SizeOf(piece));
    return sizes;
}

std::string Joined(const std::string& base)
{
    std::string bytes;
    for (const std::string& piece : ListPieces(base)) bytes += ReadWholeFile(piece);
    return bytes;
}

}  // namespace

TEST(SplitFile, CutsIntoFullPiecesAndARest)
{
    const struct {
        std::size_t length;
        const char* sizeText;
        std::vector<std::int64_t> pieces;
    } cases[] = {
        {2560000, "1000", {1024000, 1024000, 512000}},
        {2 * 3072, "3", {3072, 3072}},
        {2 * 3072 + 1, "3", {3072, 3072, 1}},
        {1, "1", {1}},
        {1, "2097151", {1}},
        {1, "2147483647", {1}},
        {0, "5", {}},
        {5000, "$1", {1024, 1024, 1024, 1024, 904}},
        {3000, "  2", {2048, 952}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string source = folder / "report.doc";
        const std::string bytes = PatternBytes(c.length, static_cast<std::uint32_t>(c.length));
        WriteWholeFile(source, bytes);
        SplitFile(source, c.sizeText, toTheEnd);
        EXPECT_EQ(PieceSizes(source), c.pieces) << c.length << " bytes in pieces of " << c.sizeText;
        EXPECT_EQ(Joined(source), bytes);
        EXPECT_EQ(ReadWholeFile(source), bytes);
    }
}

TEST(SplitFile, NamesThePiecesAfterTheSource)
{
    TempFolder folder;
    const std::string source = folder / "report.doc";
    WriteWholeFile(source, PatternBytes(2560000, 7));
    SplitFile(source, "1000", toTheEnd);
    for (const char* name : {"report.doc.001.split", "report.doc.002.split", "report.doc.003.split"})
        EXPECT_TRUE(FileExists(folder / name)) << name;
    EXPECT_FALSE(FileExists(folder / "report.doc.004.split"));
}

// An earlier set of the same name is replaced only on a Yes, and then whole: every piece of it
// (beyond the new count too) and its check file; No writes nothing and keeps every file.
TEST(SplitFile, EarlierSetReplacedWholeOnYes)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        TempFolder folder;
        const std::string source = folder / "data";
        const std::string bytes = PatternBytes(3000, 3);
        WriteWholeFile(source, bytes);
        WriteWholeFile(MakePieceName(source, 2), std::string(9000, 'z'));
        WriteWholeFile(MakePieceName(source, 5), "old five");
        CheckFacts older;
        older.length = 5000;
        older.pieceLength = 1024;
        older.count = 5;
        WriteCheckFile(source, older, OwnerOnly);
        const std::string olderCheckFile = ReadWholeFile(CheckFileName(source));
        const auto before = FolderContents(folder.Path());
        Answering receiver(yes);
        EXPECT_EQ(SplitFile(source, "1", receiver), yes);
        EXPECT_EQ(receiver.asked, (std::vector<std::string>{"data.002.split to data.005.split"}));
        if (!yes) {
            EXPECT_EQ(FolderContents(folder.Path()), before);
            continue;
        }
        EXPECT_EQ(PieceSizes(source), (std::vector<std::int64_t>{1024, 1024, 952}));
        EXPECT_EQ(Joined(source), bytes);
        EXPECT_EQ(ReadWholeFile(source), bytes);
        EXPECT_FALSE(FileExists(MakePieceName(source, 5)));
        EXPECT_NE(ReadWholeFile(CheckFileName(source)), olderCheckFile);
    }
}

// A missing source is reported before a bad size.
TEST(SplitFile, MissingSourceBeforeBadSize)
{
    TempFolder folder;
    ExpectInOutError([&] { SplitFile(folder / "missing.doc", "12a", toTheEnd); }, ErrorFileNotFound);
    ExpectInOutError([&] { SplitFile(folder / "missing/x.doc", "1", toTheEnd); }, ErrorPathNotFound);
}

// A bad or out-of-range size writes no piece.
TEST(SplitFile, BadSizeWritesNoPiece)
{
    TempFolder folder;
    const std::string source = folder / "data";
    WriteWholeFile(source, PatternBytes(5000, 1));
    const struct {
        const char* text;
        Exception expected;
    } cases[] = {
        {"12a", NotAnInteger("12a")},
        {"", NotAnInteger("")},
        {" 12 ", NotAnInteger(" 12 ")},
        {"0", PieceSizeOutOfRange("0", MinPieceK, MaxPieceK)},
        {"-3", PieceSizeOutOfRange("-3", MinPieceK, MaxPieceK)},
        {"2147483648", NotAnInteger("2147483648")},
        {"$80000000", PieceSizeOutOfRange("$80000000", MinPieceK, MaxPieceK)},
        {"$FFFFFFFF", PieceSizeOutOfRange("$FFFFFFFF", MinPieceK, MaxPieceK)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectFailure(c.expected, [&] { SplitFile(source, c.text, toTheEnd); });
        EXPECT_FALSE(FileExists(MakePieceName(source, 1)));
    }
    // The failed runs left nothing open: the source can be removed and written again.
    EXPECT_TRUE(RemoveFile(source));
}

// A source that may not be written is split.
TEST(SplitFile, SplitsAReadOnlySource)
{
    REQUIRE_SPECIAL_FILES();
    const std::string source = SpecialPath("locked/read-only/source.bin");
    SplitFile(source, "1", toTheEnd);
    EXPECT_EQ(ReadWholeFile(MakePieceName(source, 1)), "locked");
    EXPECT_EQ(ReadWholeFile(source), "locked");
    // Its check file goes too: left in the shared folder, it would hold another test's set of
    // this source against it.
    EXPECT_TRUE(RemoveFile(MakePieceName(source, 1)));
    EXPECT_TRUE(RemoveFile(CheckFileName(source)));
}

// The split never writes through a piece name that is no plain piece file.
TEST(SplitFile, WritesOnlyPlainPieceFiles)
{
    const struct {
        const char* what;
        std::function<void(const std::string& source)> make;
        Exception expected;
    } cases[] = {
        {"piece 2 a folder", [](const std::string& source) { MakeFolder(MakePieceName(source, 2)); },
         NotARegularFile("data.002.split")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string source = folder / "data";
        const std::string bytes = PatternBytes(3000, 4);
        WriteWholeFile(source, bytes);
        c.make(source);
        ExpectSplitRefused(source, c.expected);
        EXPECT_EQ(ReadWholeFile(source), bytes);
    }
}

// A second name of the source among the pieces is an earlier piece like any other: kept on No;
// on Yes the name goes, never the source's bytes, and the pieces are written anew.
TEST(SplitFile, SecondNameOfTheSourceAsAPiece)
{
    for (const std::int32_t ordinal : {1, 2}) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::to_string(ordinal) + (yes ? " yes" : " no"));
            TempFolder folder;
            const std::string source = folder / "data";
            const std::string bytes = PatternBytes(3000, 4);
            WriteWholeFile(source, bytes);
            MakeHardLink(source, MakePieceName(source, ordinal));
            const auto before = FolderContents(folder.Path());
            Answering receiver(yes);
            EXPECT_EQ(SplitFile(source, "1", receiver), yes);
            EXPECT_EQ(ReadWholeFile(source), bytes);
            if (yes) EXPECT_EQ(Joined(source), bytes);
            else EXPECT_EQ(FolderContents(folder.Path()), before);
        }
    }
}

// An earlier piece that cannot be removed stops the split before it writes anything.
TEST(SplitFile, UnremovableEarlierPieceStopsSplit)
{
    REQUIRE_SPECIAL_FILES();
    // A file named like piece 2 that may not be written stands in the source's folder.
    const std::string source = SpecialPath("locked/split/data");
    const std::string bytes = PatternBytes(3000, 5);
    WriteWholeFile(source, bytes);
    Answering yes(true);
    ExpectInOutError([&] { SplitFile(source, "1", yes); }, ErrorAccessDenied);
    // Nothing is written; the file it could not remove is as it was.
    EXPECT_FALSE(FileExists(MakePieceName(source, 1)));
    EXPECT_EQ(ReadWholeFile(MakePieceName(source, 2)), "two");
    EXPECT_FALSE(FileExists(MakePieceName(source, 3)));
    EXPECT_FALSE(FileExists(CheckFileName(source)));
    EXPECT_EQ(ReadWholeFile(source), bytes);
    EXPECT_TRUE(RemoveFile(source));
}

// A full disk stops the split, which removes what it wrote and keeps the source.
TEST(SplitFile, FullDiskKeepsTheSource)
{
    REQUIRE_SPECIAL_FILES();
    // 40 KiB of the disk's 64 KiB hold the source; the second 16 KiB piece does not fit.
    const std::string source = SpecialPath("full-split/source.bin");
    const std::string bytes = PatternBytes(40 * 1024, 11);
    WriteWholeFile(source, bytes);
    ExpectInOutError([&] { SplitFile(source, "16", toTheEnd); }, ErrorDiskFull);
    // Nothing is left that could pass for a set: no piece, no check file.
    EXPECT_EQ(FileNames(SpecialPath("full-split")), std::vector<std::string>{"source.bin"});
    EXPECT_EQ(ReadWholeFile(source), bytes);
    EXPECT_TRUE(RemoveFile(source));
}

// The split tells its progress with the piece being written, and when stopped removes the
// pieces it wrote.
TEST(SplitFile, StoppedSplitRemovesPieces)
{
    // Stops once the bytes written reach stopAt; never, when stopAt is 0.
    class Stopper : public SplitReceiver {
    public:
        bool OnSplitProgress(const std::string& piece, std::int64_t written, std::int64_t total) override
        {
            EXPECT_GT(written, last);
            EXPECT_EQ(total, expectedTotal);
            EXPECT_EQ(piece, MakePieceName(source, static_cast<std::int32_t>((written - 1) / pieceBytes + 1)));
            last = written;
            return stopAt == 0 || written < stopAt;
        }
        std::string source;
        std::int64_t pieceBytes = 0, stopAt = 0, last = 0, expectedTotal = 0;
    };
    for (const std::int64_t stopAt : {0, 1, 2 * 1024 * 1024 + 1}) {
        SCOPED_TRACE(stopAt);
        TempFolder folder;
        const std::string source = folder / "data";
        const std::string bytes = PatternBytes(3 * CopyBlockSize + 10, 8);
        WriteWholeFile(source, bytes);
        Stopper stopper;
        stopper.source = source;
        stopper.pieceBytes = 1025 * 1024;
        stopper.stopAt = stopAt;
        stopper.expectedTotal = static_cast<std::int64_t>(bytes.size());
        // Pieces of 1 MiB + 1 K: the stop at 2 MiB + 1 comes inside piece 2.
        EXPECT_EQ(SplitFile(source, "1025", stopper), stopAt == 0);
        EXPECT_EQ(ReadWholeFile(source), bytes);
        if (stopAt == 0) {
            EXPECT_EQ(stopper.last, stopper.expectedTotal);
            EXPECT_EQ(Joined(source), bytes);
        } else {
            EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"data"});
        }
    }
}
