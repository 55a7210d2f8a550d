// A join that stopped before its end, found again by combining any remaining piece: how far it
// came, read from the output and the pieces still there, and what is refused as no start of it.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "jobs/CombinePieces.h"
#include "names/PieceSet.h"

#include "Refusals.h"
#include "SplitSet.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

// A join that stopped anywhere is finished by combining any remaining piece again, once the user
// says Yes; No leaves every file as it was.
TEST(StoppedJoin, FinishedOnlyAfterYes)
{
    // The state a stop leaves, built on the disk: the output holds `output`, pieces from
    // `remaining` on are still there.
    const struct {
        const char* what;
        std::size_t output;
        std::int32_t remaining;
        bool withCheckFile;
        std::int32_t joined;  // what the question says is in the output already
    } cases[] = {
        {"stopped between pieces", 1024, 2, true, 1},
        {"killed in the middle of a piece", 1024 + 300, 2, true, 1},
        {"killed after a flush, before the delete", 2048, 2, true, 2},
        {"killed after the last piece, before the check file went", 2560, 4, true, 3},
        {"stopped, its check file removed since", 1024, 2, false, 1},
        {"killed in a piece, without a check file", 1024 + 300, 2, false, 1},
        {"killed before a delete, without a check file", 2048, 2, false, 2},
        {"only the last piece left, without a check file", 2048, 3, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool yes : {false, true}) {
            SplitSet set;
            WriteWholeFile(set.base, set.source.substr(0, c.output));
            for (std::int32_t ordinal = 1; ordinal < c.remaining; ++ordinal) RemoveFile(set.Piece(ordinal));
            if (!c.withCheckFile) RemoveFile(set.CheckFile());
            const auto before = FolderContents(set.folder.Path());
            Recorder recorder;
            recorder.continueJoin = yes;
            // Without a check file the start is only as long as the pieces, not proven to be them.
            const std::string question = "continue " + set.base + " " + std::to_string(c.joined) + " of 3" +
                                         (c.withCheckFile ? "" : " unproven");
            if (!yes) {
                EXPECT_EQ(CombinePieces(set.Piece(3), recorder), CombineResult::Declined);
                EXPECT_EQ(FolderContents(set.folder.Path()), before);
                EXPECT_EQ(recorder.events, (std::vector<std::string>{"start " + set.base, question}));
                continue;
            }
            ExpectJoinedWhole(set, recorder);
            EXPECT_EQ(recorder.events[1], question);
            EXPECT_EQ(recorder.events[2], "count 3");
        }
    }
}

// A file under the base path that is not the start of the set's own join is never extended.
TEST(StoppedJoin, ForeignOutputIsNotContinued)
{
    const struct {
        const char* what;
        std::string output;
        bool withCheckFile;
    } cases[] = {
        {"another file of a whole piece's length", PatternBytes(1024, 5), true},
        {"shorter than the pieces gone", PatternBytes(1000, 7), false},
        {"torn bytes that are not the next piece's", PatternBytes(1024, 7).substr(0, 1024) + "torn", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SplitSet set;
        WriteWholeFile(set.base, c.output);
        RemoveFile(set.Piece(1));
        if (!c.withCheckFile) RemoveFile(set.CheckFile());
        ExpectRefusedUntouched(set.folder.Path(), set.Piece(2),
                               NotTheJoinedStart("data.bin", "data.bin.001.split", "data.bin.001.split"));
    }
    // Only the last piece left, without a check file, and an output that could hold one piece
    // before it or two: which is unknowable, so nothing is done.
    TempFolder folder;
    const std::string base = folder / "zeros";
    WriteWholeFile(base, std::string(2048, '\0'));
    WriteWholeFile(MakePieceName(base, 2), std::string(1024, '\0'));
    ExpectRefusedUntouched(folder.Path(), MakePieceName(base, 2),
                           NotTheJoinedStart("zeros", "zeros.001.split", "zeros.001.split"));
}
