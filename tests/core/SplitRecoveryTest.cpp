// A split asked for recovery files: they are written in its pass, listed and proven in the
// check file, the same whatever the memory budget, and gone again when the split stops or fails.
#include "failures/Failures.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "jobs/VerifySet.h"
#include "names/PieceSet.h"
#include "names/RecoveryNames.h"
#include "proof/CheckFile.h"
#include "proof/Sha256.h"
#include "recovery/Par2Format.h"

#include "ExpectFailure.h"
#include "Refusals.h"
#include "TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

SplitReceiver toTheEnd;

class SilentCombine : public CombineReceiver {};

RecoveryRequest Asking(std::uint32_t pieces, std::int64_t budget = RecoveryMemoryBudget)
{
    RecoveryRequest request;
    request.pieces = pieces;
    request.memoryBudget = budget;
    return request;
}

// The recovery files beside a set, by name, with their bytes.
std::map<std::string, std::string> RecoveryFiles(const std::string& folder, const std::string& baseName)
{
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : FolderContents(folder))
        if (IsRecoveryFileName(name, baseName)) files[name] = bytes;
    return files;
}

// Stops the split at its stopAt-th progress.
class StoppingAt : public SplitReceiver {
public:
    explicit StoppingAt(int stopAt) : stopAt_(stopAt) {}
    bool OnSplitProgress(const std::string& piece, std::int64_t, std::int64_t) override
    {
        seen.push_back(piece);
        return static_cast<int>(seen.size()) < stopAt_;
    }
    std::vector<std::string> seen;

private:
    int stopAt_;
};

}  // namespace

// The index and the volumes as par2 names them, each listed in the check file with its SHA-256
// after the pieces; verify and combine take the set as they take one without them.
TEST(SplitRecovery, FilesListedAndProven)
{
    TempFolder folder;
    const std::string source = folder / "report.doc";
    const std::string bytes = PatternBytes(10 * 1024 + 17, 5);
    WriteWholeFile(source, bytes);
    ASSERT_TRUE(SplitFile(source, "1", toTheEnd, Asking(5)));

    const auto files = RecoveryFiles(folder.Path(), "report.doc");
    std::vector<std::string> names;
    for (const auto& [name, fileBytes] : files) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"report.doc.split.par2", "report.doc.split.vol0+1.par2",
                                               "report.doc.split.vol1+2.par2", "report.doc.split.vol3+2.par2"}));
    const std::optional<CheckFacts> facts = ReadCheckFile(source);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->count, 11);
    EXPECT_TRUE(facts->Finished());
    ASSERT_EQ(facts->recoveryFiles.size(), files.size());
    for (const ListedFile& listed : facts->recoveryFiles) {
        ASSERT_TRUE(files.count(listed.name)) << listed.name;
        Sha256 sha256;
        sha256.Add(files.at(listed.name).data(), files.at(listed.name).size());
        EXPECT_EQ(listed.digest, sha256.Finish()) << listed.name;
    }
    // Each volume starts with a packet of the format.
    for (const auto& [name, fileBytes] : files)
        EXPECT_TRUE(Par2::DecodeHeader(reinterpret_cast<const std::uint8_t*>(fileBytes.data()))) << name;

    VerifyReceiver silent;
    EXPECT_TRUE(VerifySet(source, silent).Whole());
    std::filesystem::remove(source);
    SilentCombine receiver;
    CombinePieces(MakePieceName(source, 1), receiver);
    EXPECT_EQ(ReadWholeFile(source), bytes);
}

// Recovery slices that do not fit the budget are worked out in further passes, a range at a
// time; the files are the same, byte for byte, whatever the range (odd-length last piece too).
TEST(SplitRecovery, FurtherPassesWriteTheSameFiles)
{
    std::map<std::string, std::string> whole;
    for (const std::int64_t budget :
         {RecoveryMemoryBudget, std::int64_t{3 * 1024}, std::int64_t{3 * 100}, std::int64_t{3 * 4}}) {
        SCOPED_TRACE(budget);
        TempFolder folder;
        const std::string source = folder / "data.bin";
        WriteWholeFile(source, PatternBytes(7 * 2048 + 333, 9));
        ASSERT_TRUE(SplitFile(source, "2", toTheEnd, Asking(3, budget)));
        const auto files = RecoveryFiles(folder.Path(), "data.bin");
        if (whole.empty()) whole = files;
        EXPECT_EQ(files, whole);
        EXPECT_EQ(files.size(), 3u);
    }
}

// A count or a percentage of the pieces, rounded up, never more than the pieces.
TEST(SplitRecovery, SlicesAsked)
{
    const struct {
        std::uint32_t pieces;
        bool percent;
        std::int32_t count;
        std::uint32_t slices;
    } cases[] = {
        {0, false, 10, 0}, {1, false, 10, 1}, {12, false, 10, 10}, {10, true, 100, 10},
        {10, true, 5, 1},  {10, true, 11, 2}, {100, true, 7, 7},   {3, false, 1, 1},
    };
    for (const auto& c : cases) {
        RecoveryRequest request;
        request.pieces = c.pieces;
        request.percent = c.percent;
        EXPECT_EQ(request.SlicesFor(c.count), c.slices) << c.pieces << (c.percent ? "%" : "") << " of " << c.count;
    }
}

// A split stopped while it writes pieces, while it works out further passes, or while it puts
// the recovery files in place leaves the folder as it was.
TEST(SplitRecovery, StopLeavesNothing)
{
    for (const int stopAt : {1, 5, 9, 10, 17, 18, 20}) {
        SCOPED_TRACE(stopAt);
        TempFolder folder;
        const std::string source = folder / "data.bin";
        WriteWholeFile(source, PatternBytes(8 * 1024 + 5, 2));
        const auto before = FolderContents(folder.Path());
        StoppingAt receiver(stopAt);
        EXPECT_FALSE(SplitFile(source, "1", receiver, Asking(2, 2 * 512)));
        EXPECT_EQ(FolderContents(folder.Path()), before);
        ASSERT_EQ(static_cast<int>(receiver.seen.size()), stopAt);
    }
}

// Recovery files cover at most 32,768 pieces: more is refused before anything is written, naming
// the smallest piece size that fits.
TEST(SplitRecovery, MorePiecesThanRecoveryCoversRefused)
{
    TempFolder folder;
    const std::string source = folder / "big.bin";
    WriteWholeFile(source, PatternBytes(32768 * 1024 + 1, 4));
    const auto before = FolderContents(folder.Path());
    ExpectFailure(TooManyPiecesForRecovery("1", 32769, 2), [&] { SplitFile(source, "1", toTheEnd, Asking(1)); });
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

// An earlier set is replaced with its recovery files: none of them is left beside the new set.
TEST(SplitRecovery, EarlierRecoveryFilesReplaced)
{
    TempFolder folder;
    const std::string source = folder / "data.bin";
    WriteWholeFile(source, PatternBytes(6 * 1024, 8));
    ASSERT_TRUE(SplitFile(source, "1", toTheEnd, Asking(3)));
    ASSERT_EQ(RecoveryFiles(folder.Path(), "data.bin").size(), 3u);
    Answering yes(true);
    ASSERT_TRUE(SplitFile(source, "2", yes, Asking(1)));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : RecoveryFiles(folder.Path(), "data.bin")) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"data.bin.split.par2", "data.bin.split.vol0+1.par2"}));
    ASSERT_TRUE(SplitFile(source, "2", yes));
    EXPECT_TRUE(RecoveryFiles(folder.Path(), "data.bin").empty());
    EXPECT_TRUE(ReadCheckFile(source)->recoveryFiles.empty());
}

namespace {

// Rewrites the source with other bytes of the same length while the first piece is written.
class ChangingTheSource : public SplitReceiver {
public:
    ChangingTheSource(std::string source, std::size_t length) : source_(std::move(source)), length_(length) {}
    bool OnSplitProgress(const std::string&, std::int64_t, std::int64_t) override
    {
        if (!changed_) WriteWholeFile(source_, PatternBytes(length_, 99));
        changed_ = true;
        return true;
    }

private:
    std::string source_;
    std::size_t length_;
    bool changed_ = false;
};

}  // namespace

// The slices are ordered by each piece's first bytes, read before any piece is written: a
// source that changes meanwhile stops the split, and nothing of it is left.
TEST(SplitRecovery, SourceChangedMeanwhileStopsTheSplit)
{
    TempFolder folder;
    const std::string source = folder / "data.bin";
    WriteWholeFile(source, PatternBytes(6 * 1024, 3));
    ChangingTheSource receiver(source, 6 * 1024);
    ExpectFailure(SourceChanged("data.bin"), [&] { SplitFile(source, "1", receiver, Asking(2)); });
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"data.bin"});
}

// A disk that fills while the recovery files are written (the pieces fit, they do not): the split
// fails with the disk's failure, and nothing of it is left.
TEST(SplitRecovery, FullDiskLeavesNothing)
{
    REQUIRE_SPECIAL_FILES();
    // 24 KiB of the disk's 64 KiB hold the source, as many its pieces, 24 KiB more the recovery slices.
    const std::string source = SpecialPath("full-recovery/source.bin");
    const std::string bytes = PatternBytes(24 * 1024, 13);
    WriteWholeFile(source, bytes);
    ExpectInOutError([&] { SplitFile(source, "4", toTheEnd, Asking(6)); }, ErrorDiskFull);
    EXPECT_EQ(FileNames(SpecialPath("full-recovery")), std::vector<std::string>{"source.bin"});
    EXPECT_EQ(ReadWholeFile(source), bytes);
    EXPECT_TRUE(RemoveFile(source));
}
