#include "failures/Failures.h"
#include "files/FileNameHandler.h"
#include "jobs/SplitFile.h"
#include "jobs/VerifySet.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

SplitReceiver toTheEnd;

// Writes down each verdict as "name VERDICT"; stops the job at the block given.
class VerdictRecorder : public VerifyReceiver {
public:
    void OnVerifyStart(const std::string& basePath, std::int32_t count, std::int64_t bytes) override
    {
        started = FileNamePart(basePath) + " " + std::to_string(count) + " " + std::to_string(bytes);
    }
    bool OnVerifyProgress(const std::string&, std::int64_t done) override
    {
        EXPECT_GT(done, lastDone);
        lastDone = done;
        return ++blocks != stopAtBlock;
    }
    void OnPieceVerdict(const std::string& piece, PieceVerdict verdict, const std::string& reason) override
    {
        verdicts.push_back(FileNamePart(piece) + " " + VerdictWord(verdict));
        EXPECT_EQ(reason.empty(), verdict != PieceVerdict::Unreadable) << reason;
    }

    int stopAtBlock = 0;
    int blocks = 0;
    std::int64_t lastDone = 0;
    std::string started;
    std::vector<std::string> verdicts;
};

std::vector<std::string> Verdicts(const std::string& base, const std::vector<std::pair<int, const char*>>& pieces)
{
    std::vector<std::string> verdicts;
    for (const auto& [ordinal, word] : pieces)
        verdicts.push_back(FileNamePart(MakePieceName(base, ordinal)) + " " + word);
    return verdicts;
}

}  // namespace

// Each piece is held against the check file: an intact one is OK; changed bytes or another length
// are damage, a piece gone is missing, and a piece past the last one listed, beyond a gap too,
// is none of the set's. Nothing is changed.
TEST(VerifySet, GivesEachPieceItsVerdict)
{
    TempFolder folder;
    const std::string base = folder / "data.bin";
    WriteWholeFile(base, PatternBytes(5 * 1024 + 300, 5));
    ASSERT_TRUE(SplitFile(base, "1", toTheEnd));
    std::vector<std::string> pieces;
    for (int ordinal = 1; ordinal <= 6; ++ordinal) pieces.push_back(ReadWholeFile(MakePieceName(base, ordinal)));

    VerdictRecorder intact;
    SetVerdict verdict = VerifySet(MakePieceName(base, 1), intact);
    EXPECT_EQ(intact.started, "data.bin 6 5420");
    EXPECT_EQ(intact.verdicts, Verdicts(base, {{1, "OK"}, {2, "OK"}, {3, "OK"}, {4, "OK"}, {5, "OK"}, {6, "OK"}}));
    EXPECT_EQ(intact.lastDone, 5 * 1024 + 300);
    EXPECT_TRUE(verdict.Whole());
    EXPECT_EQ(verdict.Summary(), "data.bin: all 6 pieces OK");

    std::string changed = pieces[1];
    changed[500] ^= 1;
    WriteWholeFile(MakePieceName(base, 2), changed);
    WriteWholeFile(MakePieceName(base, 4), pieces[3].substr(1));
    ASSERT_TRUE(RemoveFile(MakePieceName(base, 6)));
    WriteWholeFile(MakePieceName(base, 7), "seven");
    WriteWholeFile(MakePieceName(base, 9), "nine");
    const auto before = FolderContents(folder.Path());
    VerdictRecorder damaged;
    verdict = VerifySet(base, damaged);
    EXPECT_EQ(damaged.verdicts, Verdicts(base, {{1, "OK"},
                                                {2, "DAMAGED"},
                                                {3, "OK"},
                                                {4, "DAMAGED"},
                                                {5, "OK"},
                                                {6, "MISSING"},
                                                {7, "NOT IN THE CHECK FILE"},
                                                {9, "NOT IN THE CHECK FILE"}}));
    EXPECT_FALSE(verdict.Whole());
    EXPECT_EQ(verdict.Summary(), "data.bin: 3 of 6 pieces OK, 2 DAMAGED, 1 MISSING, 2 NOT IN THE CHECK FILE");
    EXPECT_EQ(FolderContents(folder.Path()), before);

    // Every listed piece OK, but one more there: the set is not whole.
    for (const int ordinal : {2, 4, 6}) WriteWholeFile(MakePieceName(base, ordinal), pieces[ordinal - 1]);
    ASSERT_TRUE(RemoveFile(MakePieceName(base, 7)));
    VerdictRecorder oneMore;
    verdict = VerifySet(CheckFileName(base), oneMore);
    EXPECT_EQ(oneMore.verdicts.back(), FileNamePart(MakePieceName(base, 9)) + " NOT IN THE CHECK FILE");
    EXPECT_FALSE(verdict.Whole());
    EXPECT_EQ(verdict.Summary(), "data.bin: 6 of 6 pieces OK, 1 NOT IN THE CHECK FILE");
}

// The set is found from any of its pieces, whatever the number of digits, from its check file,
// and from the name of the file it was cut from, even where that name ends as a piece's does.
TEST(VerifySet, FindsTheSetFromAnyOfItsNames)
{
    TempFolder folder;
    const std::string base = folder / "abcdef.split";
    WriteWholeFile(base, PatternBytes(1000 * 1024 + 10, 6));
    ASSERT_TRUE(SplitFile(base, "1", toTheEnd));
    const std::vector<std::string> names = {MakePieceName(base, 1), MakePieceName(base, 1000),
                                            MakePieceName(base, 1001), CheckFileName(base), base};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        VerifyReceiver quiet;
        const SetVerdict verdict = VerifySet(name, quiet);
        EXPECT_EQ(verdict.basePath, ExpandLongFileName(base));
        EXPECT_EQ(verdict.count, 1001);
        EXPECT_TRUE(verdict.Whole());
    }
    // The original's name with nothing beside it: the check file sought is its own.
    try {
        VerifyReceiver quiet;
        VerifySet(folder / "clip.mkv", quiet);
        FAIL() << "no failure";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.Kind(), FailureKind::NoCheckFile);
        EXPECT_EQ(failure.Message(), NoCheckFile("clip.mkv.split.sha256", "clip.mkv").Message());
    }
}

// A receiver that answers stop ends the job at once: no verdict on the piece it was reading.
TEST(VerifySet, StopsWhenTold)
{
    TempFolder folder;
    const std::string base = folder / "data.bin";
    WriteWholeFile(base, PatternBytes(3 * 1024, 7));
    ASSERT_TRUE(SplitFile(base, "1", toTheEnd));
    VerdictRecorder stopper;
    stopper.stopAtBlock = 2;
    const SetVerdict verdict = VerifySet(base, stopper);
    EXPECT_TRUE(verdict.stopped);
    EXPECT_FALSE(verdict.Whole());
    EXPECT_EQ(stopper.verdicts, Verdicts(base, {{1, "OK"}}));
}
