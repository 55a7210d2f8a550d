#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include "Recorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

// The combine tells the bytes that the run joins, with a check file and without: a join from
// the start all of them, a join that goes on after a stop those of the pieces still to join.
TEST(CombineReceiver, ToldTheBytesThisRunJoins)
{
    // Stops at the first block of piece 3.
    class Stopper : public Recorder {
    public:
        void OnPieceStarted(std::int32_t position) override { current = position; }
        bool OnPieceProgress(std::int64_t, std::int64_t) override { return current != 3; }
        std::int32_t current = 0;
    };
    for (const bool withCheckFile : {true, false}) {
        SCOPED_TRACE(withCheckFile);
        TempFolder folder;
        const std::string base = folder / "data.bin";
        constexpr std::int64_t Length = 4 * 1024 + 300;
        WriteWholeFile(base, PatternBytes(Length, 3));
        SplitReceiver toTheEnd;
        ASSERT_TRUE(SplitFile(base, "1", toTheEnd));
        ASSERT_TRUE(RemoveFile(base));
        if (!withCheckFile) {
            ASSERT_TRUE(RemoveFile(CheckFileName(base)));
        }

        Stopper stopper;
        ASSERT_EQ(CombinePieces(MakePieceName(base, 1), stopper), CombineResult::Stopped);
        EXPECT_EQ(stopper.joinBytes, Length);
        Recorder rest;
        ASSERT_EQ(CombinePieces(MakePieceName(base, 4), rest), CombineResult::Done);
        EXPECT_EQ(rest.joinBytes, Length - 2 * 1024);
    }
}
