#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/CopyBlock.h"
#include "files/FileNameHandler.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include "ExpectFailure.h"
#include "Refusals.h"
#include "TestFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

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

// The set is joined from any of its pieces, and each piece is deleted.
TEST(CombinePieces, JoinsFromAnyPiece)
{
    TempFolder folder;
    const std::string base = folder / "report.doc";
    const std::string joined = MakePieces(base, {1024, 1024, 100});
    Recorder recorder;
    EXPECT_EQ(CombinePieces(MakePieceName(base, 2), recorder), CombineResult::Done);
    EXPECT_EQ(ReadWholeFile(base), joined);
    for (int ordinal : {1, 2, 3}) EXPECT_FALSE(FileExists(MakePieceName(base, ordinal)));
    const std::vector<std::string> expected = {"start " + base, "count 3", "piece 1", "piece 2", "piece 3", "done"};
    EXPECT_EQ(recorder.events, expected);
}

// Full blocks and a one-byte rest are joined whole.
TEST(CombinePieces, FullBlocksAndOneByteRest)
{
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string joined = MakePieces(base, {CopyBlockSize, CopyBlockSize, 1});
    Recorder recorder;
    CombinePieces(MakePieceName(base, 3), recorder);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_EQ(recorder.events.size(), 6u);
}

// A name that is no piece, or a set of which no piece is there, is a failure that names the
// file given, and touches no file.
TEST(CombinePieces, NoPieceIsAFailureNamingTheFile)
{
    const struct {
        const char* given;
        Exception expected;
    } cases[] = {
        {"report.doc.001.split", PieceNotThere("report.doc.001.split")},
        {"report.doc.1050.split", PieceNotThere("report.doc.1050.split")},
        {"nothing.bin.002.split", PieceNotThere("nothing.bin.002.split")},
        {"report.doc.001.SPLIT", NotAPiece("report.doc.001.SPLIT")},
        {"report.doc", NotAPiece("report.doc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        TempFolder folder;
        WriteWholeFile(folder / "report.doc", "the original");
        // Only where it is named: a system that ignores case takes it for report.doc.001.split.
        if (std::string(c.given) == "report.doc.001.SPLIT") WriteWholeFile(folder / c.given, "a piece in name only");
        ExpectRefusedUntouched(folder.Path(), folder / c.given, c.expected);
    }
    // A path that names a folder has no name of its own: it is named as given, never left blank.
    TempFolder folder;
    const std::string given = folder / "report.doc/";
    MakeFolder(folder / "report.doc");
    ExpectRefusedUntouched(folder.Path(), given, NotAPiece(given));
}

// An existing file is replaced only when the user says Yes.
TEST(CombinePieces, ReplacesOnlyAfterYes)
{
    for (const bool replace : {false, true}) {
        TempFolder folder;
        const std::string base = folder / "report.doc";
        WriteWholeFile(base, std::string(5000, 'o'));
        const std::string joined = MakePieces(base, {300, 200});
        const auto before = FolderContents(folder.Path());
        Recorder recorder;
        recorder.replace = replace;
        EXPECT_EQ(CombinePieces(MakePieceName(base, 1), recorder),
                  replace ? CombineResult::Done : CombineResult::Declined);
        if (replace) {
            EXPECT_EQ(ReadWholeFile(base), joined);
            const std::vector<std::string> expected = {"start " + base, "replace " + base, "count 2",
                                                       "piece 1",       "piece 2",         "done"};
            EXPECT_EQ(recorder.events, expected);
        } else {
            EXPECT_EQ(FolderContents(folder.Path()), before);
            const std::vector<std::string> expected = {"start " + base, "replace " + base};
            EXPECT_EQ(recorder.events, expected);
        }
    }
}

// A second join of the set is refused while the first runs.
TEST(CombinePieces, SecondJoinIsRefused)
{
    // The second join starts while the first is inside piece 1, as when the file manager
    // starts one run for each of several selected pieces.
    class SecondJoin : public Recorder {
    public:
        void OnPieceStarted(std::int32_t position) override
        {
            Recorder::OnPieceStarted(position);
            if (position != 1) return;
            const auto before = FolderContents(folder);
            Recorder second;
            ExpectFailure(FileInUse("data"), [&] { CombinePieces(piece, second); });
            tried = true;
            unchanged = FolderContents(folder) == before;
        }
        std::string folder, piece;
        bool tried = false, unchanged = false;
    };
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string joined = MakePieces(base, {2000, 2000, 10});
    SecondJoin first;
    first.folder = folder.Path();
    first.piece = MakePieceName(base, 3);
    CombinePieces(MakePieceName(base, 1), first);
    EXPECT_TRUE(first.tried);
    EXPECT_TRUE(first.unchanged);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_EQ(first.events.back(), "done");
    EXPECT_FALSE(FileExists(MakePieceName(base, 1)));
}

// A piece that changes during the join is kept.
TEST(CombinePieces, ChangedPieceIsKept)
{
    // Piece 2 loses its end while piece 1 is joined, as when another program still writes it.
    class Shortener : public Recorder {
    public:
        void OnPieceStarted(std::int32_t position) override
        {
            Recorder::OnPieceStarted(position);
            if (position == 1) WriteWholeFile(piece, "short");
        }
        std::string piece;
    };
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string joined = MakePieces(base, {1000, 1000, 10});
    Shortener recorder;
    recorder.piece = MakePieceName(base, 2);
    ExpectFailure(PieceChanged("data.002.split"), [&] { CombinePieces(MakePieceName(base, 1), recorder); });
    // The output goes back to the pieces joined whole, under the name of an unfinished join.
    EXPECT_EQ(ReadWholeFile(JoinPartName(base)), joined.substr(0, 1000));
    EXPECT_FALSE(FileExists(MakePieceName(base, 1)));
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 2)), "short");
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 3)), joined.substr(2000));
}

// Combined from a piece beyond 999, the whole set is joined.
TEST(CombinePieces, JoinsFromAPieceBeyond999)
{
    TempFolder folder;
    const std::string base = folder / "d";
    const std::string joined = MakePieces(base, std::vector<std::size_t>(1050, 1));
    Recorder recorder;
    EXPECT_EQ(CombinePieces(MakePieceName(base, 1050), recorder), CombineResult::Done);
    EXPECT_EQ(recorder.events.front(), "start " + base);
    EXPECT_EQ(recorder.events[1], "count 1050");
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"d"});
}

// An empty base path is refused before any file is touched.
TEST(CombinePieces, RefusesAnEmptyBasePath)
{
    // A piece right under the root whose full path has only the ten characters of a suffix.
    const std::string root = ExpandLongFileName("/");
    const std::string piecePath = root + std::string(".001.split").substr(root.size());
    ASSERT_EQ(ExpandLongFileName(piecePath).size(), PieceSuffixLength);
    Recorder recorder;
    ExpectFailure(NotAPiece(FileNamePart(piecePath)), [&] { CombinePieces(piecePath, recorder); });
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start "});
}

// An output that cannot be written changes no file.
TEST(CombinePieces, UnwritableOutputChangesNoFile)
{
    REQUIRE_SPECIAL_FILES();
    const std::string base = SpecialPath("locked/locked.bin");
    const std::string joined = MakePieces(base, {200, 100});
    Recorder recorder;
    ExpectFailure(FailureKind::FileStep, [&] { CombinePieces(MakePieceName(base, 1), recorder); });
    EXPECT_EQ(ReadWholeFile(base), "locked");
    EXPECT_FALSE(FileExists(JoinPartName(base)));
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 1)) + ReadWholeFile(MakePieceName(base, 2)), joined);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start " + base});
    for (int ordinal : {1, 2}) RemoveFile(MakePieceName(base, ordinal));
}

// A piece that may not be written is joined, and one that cannot be deleted stays.
TEST(CombinePieces, ReadOnlyAndUndeletablePieces)
{
    REQUIRE_SPECIAL_FILES();
    // Piece 2 of this set may be neither written nor deleted.
    const std::string base = SpecialPath("locked/pieces/data");
    WriteWholeFile(MakePieceName(base, 1), "one");
    WriteWholeFile(MakePieceName(base, 3), "thr");
    Recorder recorder;
    CombinePieces(MakePieceName(base, 1), recorder);
    EXPECT_EQ(ReadWholeFile(base), "onetwothr");
    EXPECT_FALSE(FileExists(MakePieceName(base, 1)));
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 2)), "two");
    EXPECT_FALSE(FileExists(MakePieceName(base, 3)));
    EXPECT_EQ(recorder.events.back(), "done");
    RemoveFile(base);
}

// A full disk stops the join with every byte kept.
TEST(CombinePieces, FullDiskKeepsEveryByte)
{
    REQUIRE_SPECIAL_FILES();
    // The disk holds 64 KiB. Two pieces of 24 KiB fill 48 KiB of it, and the first does not fit
    // again: nothing is joined. Three of 12 KiB fill 36 KiB, and the third does not fit after
    // the first two: the output goes back to those two, and they go, as after a stop.
    const struct {
        std::vector<std::size_t> sizes;
        std::size_t joinedPieces;
    } cases[] = {{{24 * 1024, 24 * 1024}, 0}, {{12 * 1024, 12 * 1024, 12 * 1024}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizes.size());
        const std::string base = SpecialPath("full-combine/data");
        const std::string joined = MakePieces(base, c.sizes);
        Recorder recorder;
        ExpectInOutError([&] { CombinePieces(MakePieceName(base, 1), recorder); }, ErrorDiskFull);
        std::size_t offset = 0, joinedBytes = 0;
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            const std::string piece = MakePieceName(base, static_cast<std::int32_t>(k + 1));
            if (k < c.joinedPieces) {
                EXPECT_FALSE(FileExists(piece));
                joinedBytes += c.sizes[k];
            } else {
                EXPECT_EQ(ReadWholeFile(piece), joined.substr(offset, c.sizes[k]));
                EXPECT_TRUE(RemoveFile(piece));
            }
            offset += c.sizes[k];
        }
        if (c.joinedPieces == 0) {
            EXPECT_FALSE(FileExists(JoinPartName(base)));
        } else {
            EXPECT_EQ(ReadWholeFile(JoinPartName(base)), joined.substr(0, joinedBytes));
            EXPECT_TRUE(RemoveFile(JoinPartName(base)));
        }
    }
}

// A stopped join leaves exactly the pieces joined so far.
TEST(CombinePieces, StoppedJoinLeavesTheRest)
{
    // Stops at the first block of the piece at stopIn: the output goes back to the pieces
    // before it, and that piece and the ones after it stay as they were.
    class Stopper : public Recorder {
    public:
        void OnPieceStarted(std::int32_t position) override
        {
            Recorder::OnPieceStarted(position);
            current = position;
        }
        bool OnPieceProgress(std::int64_t copied, std::int64_t length) override
        {
            EXPECT_GT(copied, 0);
            EXPECT_LE(copied, length);
            return current != stopIn;
        }
        std::int32_t stopIn = 0, current = 0;
    };
    for (const std::int32_t stopIn : {1, 2, 3}) {
        SCOPED_TRACE(stopIn);
        TempFolder folder;
        const std::string base = folder / "data";
        const std::vector<std::size_t> sizes = {2 * CopyBlockSize, 2 * CopyBlockSize, 100};
        const std::string joined = MakePieces(base, sizes);
        Stopper stopper;
        stopper.stopIn = stopIn;
        EXPECT_EQ(CombinePieces(MakePieceName(base, 1), stopper), CombineResult::Stopped);
        // No file under the final name looks finished; an output that holds no piece goes again.
        EXPECT_FALSE(FileExists(base));
        if (stopIn == 1) EXPECT_FALSE(FileExists(JoinPartName(base)));
        else EXPECT_EQ(ReadWholeFile(JoinPartName(base)), joined.substr(0, (stopIn - 1) * 2 * CopyBlockSize));
        std::size_t offset = 0;
        for (std::int32_t ordinal = 1; ordinal <= 3; ++ordinal) {
            const std::string piece = MakePieceName(base, ordinal);
            if (ordinal < stopIn) EXPECT_FALSE(FileExists(piece)) << ordinal;
            else EXPECT_EQ(ReadWholeFile(piece), joined.substr(offset, sizes[ordinal - 1])) << ordinal;
            offset += sizes[ordinal - 1];
        }
        EXPECT_NE(stopper.events.back(), "done");
    }
}

// A join that a failure ends tells whether combining again goes on with it, and a failure of
// putting the output back is told with the first one, not in its place.
TEST(CombinePieces, FailureOfTheWayOutIsToldWithTheFirst)
{
    // Piece 3 goes as it is about to be joined; piece 2, joined meanwhile, is then found damaged.
    class Remover : public Recorder {
    public:
        void OnPieceStarted(std::int32_t position) override
        {
            Recorder::OnPieceStarted(position);
            if (position == 3) RemoveFile(piece);
        }
        std::string piece;
    };
    TempFolder folder;
    const std::string base = folder / "data.bin";
    const std::string source = PatternBytes(2500, 3);
    WriteWholeFile(base, source);
    SplitReceiver toTheEnd;
    ASSERT_TRUE(SplitFile(base, "1", toTheEnd));
    RemoveFile(base);
    std::string damaged = source.substr(1024, 1024);
    damaged[7] ^= 1;
    WriteWholeFile(MakePieceName(base, 2), damaged);
    Remover recorder;
    recorder.piece = MakePieceName(base, 3);
    try {
        CombinePieces(MakePieceName(base, 1), recorder);
        FAIL() << "no failure";
    } catch (const EInOutError& failure) {
        EXPECT_EQ(failure.ErrorCode(), ErrorFileNotFound);
        EXPECT_TRUE(failure.LeavesJoinToContinue());
        const std::string damagedText = PieceDamaged("data.bin.002.split").Message();
        const std::string message = failure.Message();
        ASSERT_GT(message.size(), damagedText.size());
        EXPECT_EQ(message.substr(message.size() - damagedText.size() - 1), "\n" + damagedText);
    }
    // The output holds piece 1 alone, on the disk; piece 2 stays as it was, with the check file.
    EXPECT_EQ(ReadWholeFile(JoinPartName(base)), source.substr(0, 1024));
    EXPECT_FALSE(FileExists(MakePieceName(base, 1)));
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 2)), damaged);
    EXPECT_TRUE(FileExists(CheckFileName(base)));

    // A set refused before the join began leaves nothing to go on with.
    try {
        CombinePieces(MakePieceName(base, 2), recorder);
        FAIL() << "no failure";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.Kind(), FailureKind::IncompletePieceSet);
        EXPECT_FALSE(failure.LeavesJoinToContinue());
    }
}

// A file the user agreed to replace stays whole until the join takes its name: a join stopped
// midway leaves it as it was beside the part file, and the join continued from there replaces
// it at its end.
TEST(CombinePieces, ReplacedFileStaysWholeUntilTheEnd)
{
    class StopInPiece2 : public Recorder {
    public:
        void OnPieceStarted(std::int32_t position) override
        {
            Recorder::OnPieceStarted(position);
            current = position;
        }
        bool OnPieceProgress(std::int64_t, std::int64_t) override { return current != 2 || !stop; }
        std::int32_t current = 0;
        bool stop = true;
    };
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string joined = MakePieces(base, {2 * CopyBlockSize, 2 * CopyBlockSize, 100});
    WriteWholeFile(base, "the original");
    StopInPiece2 recorder;
    EXPECT_EQ(CombinePieces(MakePieceName(base, 3), recorder), CombineResult::Stopped);
    EXPECT_EQ(ReadWholeFile(base), "the original");
    EXPECT_EQ(ReadWholeFile(JoinPartName(base)), joined.substr(0, 2 * CopyBlockSize));
    EXPECT_FALSE(FileExists(MakePieceName(base, 1)));

    // Going on asks both questions again: the part file is continued, the original replaced.
    recorder.stop = false;
    recorder.events.clear();
    EXPECT_EQ(CombinePieces(MakePieceName(base, 2), recorder), CombineResult::Done);
    EXPECT_EQ(recorder.events[1], "continue " + JoinPartName(base) + " 1 of 3 unproven");
    EXPECT_EQ(recorder.events[2], "replace " + base);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"data"});

    // Declined, the original and the part file stay as they were.
    const std::string again = MakePieces(base, {2 * CopyBlockSize, 100});
    WriteWholeFile(JoinPartName(base), again.substr(0, 2 * CopyBlockSize));
    RemoveFile(MakePieceName(base, 1));
    recorder.replace = false;
    EXPECT_EQ(CombinePieces(MakePieceName(base, 2), recorder), CombineResult::Declined);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_EQ(ReadWholeFile(JoinPartName(base)), again.substr(0, 2 * CopyBlockSize));
    EXPECT_EQ(ReadWholeFile(MakePieceName(base, 2)), again.substr(2 * CopyBlockSize));
}

// A folder under the name of a piece the stopped join already holds keeps no join from going
// on, in its part file as under the final name; with no join there, it is named as the first
// piece, with every file as it was.
TEST(CombinePieces, FolderUnderAJoinedPieceNameIsNoMissingPiece)
{
    for (const bool inPartFile : {true, false}) {
        SCOPED_TRACE(inPartFile ? "in its part file" : "under the final name");
        TempFolder folder;
        const std::string base = folder / "data";
        const std::string joined = MakePieces(base, {100, 100, 50});
        WriteWholeFile(inPartFile ? JoinPartName(base) : base, joined.substr(0, 100));
        RemoveFile(MakePieceName(base, 1));
        MakeFolder(MakePieceName(base, 1));
        Recorder recorder;
        recorder.continueJoin = true;
        EXPECT_EQ(CombinePieces(MakePieceName(base, 2), recorder), CombineResult::Done);
        EXPECT_EQ(ReadWholeFile(base), joined);
        EXPECT_EQ(FileNames(folder.Path()), (std::vector<std::string>{"data", "data.001.split"}));
    }
    TempFolder folder;
    const std::string base = folder / "data";
    MakePieces(base, {100, 100, 50});
    RemoveFile(MakePieceName(base, 1));
    MakeFolder(MakePieceName(base, 1));
    ExpectRefusedUntouched(folder.Path(), MakePieceName(base, 2), PieceIsFolder("data.001.split"));
}
