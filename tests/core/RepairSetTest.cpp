// Repair against recovery files the real par2 create makes over the pieces of a set Tesselo
// split: what it rebuilds, and what it refuses with every file as it was.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "jobs/CombinePieces.h"
#include "jobs/RepairSet.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"
#include "recovery/Par2Format.h"

#include "ChildProcess.h"
#include "ExpectFailure.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

SplitReceiver toTheEnd;
VerifyReceiver silently;

// Stops the rebuild at the first report of progress.
class StopAtOnce : public RepairReceiver {
public:
    bool OnRepairProgress(std::uint64_t, std::uint64_t) override { return false; }
};

// report.doc (5 pieces of pieceK K, the last short) split by Tesselo, with recovery files par2
// create made over its pieces, a piece a slice, against as many lost pieces as recoverySlices.
struct RecoverableSet {
    TempFolder folder;
    std::string base = folder / "report.doc";
    std::string source;
    std::map<std::string, std::string> pieces;

    explicit RecoverableSet(int recoverySlices, int pieceK = 12, std::uint32_t seed = 3)
        : source(PatternBytes(4 * 1024 * pieceK + 5001, seed))
    {
        WriteWholeFile(base, source);
        EXPECT_TRUE(SplitFile(base, std::to_string(pieceK), toTheEnd));
        EXPECT_TRUE(RemoveFile(base));
        std::vector<std::string> arguments{"create",
                                           "-q",
                                           "-q",
                                           "-s" + std::to_string(1024 * pieceK),
                                           "-c" + std::to_string(recoverySlices),
                                           "-n1",
                                           base + ".split.par2"};
        for (int ordinal = 1; ordinal <= 5; ++ordinal) {
            arguments.push_back(MakePieceName(base, ordinal));
            pieces[arguments.back()] = ReadWholeFile(arguments.back());
        }
        EXPECT_EQ(ChildProcess("/usr/bin/par2", arguments).Wait(), 0);
    }
    std::string Piece(int ordinal) const { return MakePieceName(base, ordinal); }
    std::string Folder() const { return folder.Path(); }
    std::string Volume() const
    {
        for (const std::string& name : FileNames(Folder()))
            if (name.find(".vol") != std::string::npos) return Folder() + "/" + name;
        return {};
    }
    void Damage(int ordinal, std::size_t at) const
    {
        std::string bytes = ReadWholeFile(Piece(ordinal));
        bytes[at] ^= 0x20;
        WriteWholeFile(Piece(ordinal), bytes);
    }
    // Every piece as it was split, and the recovery files' and check file's bytes as they were.
    void ExpectPiecesWhole() const
    {
        for (const auto& [piece, bytes] : pieces) EXPECT_EQ(ReadWholeFile(piece), bytes) << piece;
    }
};

std::vector<RebuiltPiece> Repair(const std::string& path, RepairReceiver&& receiver = RepairReceiver())
{
    SetRepair repair(path, silently);
    bool stopped = false;
    auto rebuilt = repair.Rebuild(receiver, stopped);
    EXPECT_FALSE(stopped);
    return rebuilt;
}

}  // namespace

// The first, a middle and the short last piece deleted and another damaged, as many as the
// recovery slices: each is rebuilt, the damaged one kept beside it under a name that says so, and
// verify finds the set whole; the recovery files and the check file are not changed.
TEST(RepairSet, RebuildsMissingAndDamagedPieces)
{
    const RecoverableSet set(4);
    const std::string checkFile = ReadWholeFile(CheckFileName(set.base));
    const std::string volume = ReadWholeFile(set.Volume());
    for (const int ordinal : {1, 3, 5}) ASSERT_TRUE(RemoveFile(set.Piece(ordinal)));
    set.Damage(2, 12287);
    const std::string damaged = ReadWholeFile(set.Piece(2));

    SetRepair repair(CheckFileName(set.base), silently);
    EXPECT_EQ(repair.Lost(), (std::vector<std::int32_t>{1, 2, 3, 5}));
    EXPECT_EQ(repair.Shortfall(), 0u);
    EXPECT_EQ(repair.Outlook(), "The recovery files can rebuild the 4 pieces that are missing or damaged");
    bool stopped = true;
    RepairReceiver receiver;
    const auto rebuilt = repair.Rebuild(receiver, stopped);
    EXPECT_FALSE(stopped);
    ASSERT_EQ(rebuilt.size(), 4u);
    EXPECT_EQ(rebuilt[1].piece, set.Piece(2));
    EXPECT_EQ(rebuilt[1].damagedKeptAs, set.Piece(2) + ".damaged");
    EXPECT_EQ(rebuilt[0].damagedKeptAs, "");
    EXPECT_EQ(repair.Verdict().Summary(), "report.doc: all 5 pieces OK");
    set.ExpectPiecesWhole();
    EXPECT_EQ(ReadWholeFile(set.Piece(2) + ".damaged"), damaged);
    EXPECT_EQ(ReadWholeFile(CheckFileName(set.base)), checkFile);
    EXPECT_EQ(ReadWholeFile(set.Volume()), volume);
    EXPECT_TRUE(SetRepair(set.Piece(4), silently).Verdict().Whole());
    for (const std::string& name : FileNames(set.Folder())) EXPECT_EQ(name.find(".rebuilding"), std::string::npos);
}

// One piece more lost than there are recovery slices, a set whose only recovery files are of
// another set, damaged, or reached through a link: refused with every file as it was.
TEST(RepairSet, RefusesWhatItCannotRebuild)
{
    const RecoverableSet set(2);
    for (const int ordinal : {1, 4}) ASSERT_TRUE(RemoveFile(set.Piece(ordinal)));
    set.Damage(5, 0);
    auto before = FolderSnapshot(set.Folder());
    SetRepair tooMany(set.Piece(2), silently);
    EXPECT_EQ(tooMany.Shortfall(), 1u);
    EXPECT_EQ(tooMany.Outlook(), RecoveryTooSmall("report.doc", 3, 1).Message());
    ExpectFailure(RecoveryTooSmall("report.doc", 3, 1), [&] { Repair(set.Piece(2)); });
    EXPECT_EQ(FolderSnapshot(set.Folder()), before);

    // Only piece 1 lost, and the volume replaced by that of another set, damaged, or a link.
    WriteWholeFile(set.Piece(4), set.pieces.at(set.Piece(4)));
    WriteWholeFile(set.Piece(5), set.pieces.at(set.Piece(5)));
    const RecoverableSet other(2, 12, 4);
    const std::string volume = ReadWholeFile(set.Volume());
    std::string damaged = volume;
    for (std::size_t at = 100; at < damaged.size(); at += 12000) damaged[at] ^= 1;
    ASSERT_TRUE(RemoveFile(set.base + ".split.par2"));
    struct Case {
        std::function<void()> make;
        Exception failure;
    };
    const Case cases[] = {
        {[&] { WriteWholeFile(set.Volume(), ReadWholeFile(other.Volume())); }, NoRecoverySet("report.doc")},
        {[&] { WriteWholeFile(set.Volume(), damaged); }, RecoveryTooSmall("report.doc", 1, 1)},
        {[&] {
             WriteWholeFile(other.folder / "volume", volume);
             ASSERT_TRUE(RemoveFile(set.Volume()));
             ASSERT_EQ(::symlink((other.folder / "volume").c_str(), (set.base + ".split.vol0+2.par2").c_str()), 0);
         },
         NoRecoverySet("report.doc")},
    };
    for (const Case& c : cases) {
        const std::string volumeName = set.Volume();
        c.make();
        before = FolderSnapshot(set.Folder());
        ExpectFailure(c.failure, [&] { Repair(set.Piece(2)); });
        EXPECT_TRUE(FolderSnapshot(set.Folder()) == before);
        ASSERT_TRUE(RemoveFile(set.Volume()));
        WriteWholeFile(volumeName, volume);
    }
}

// The index gone but a volume there; then the rebuilt piece damaged again: rebuilt again, and
// both damaged copies kept.
TEST(RepairSet, VolumeAloneAndDamagedAgain)
{
    const RecoverableSet set(1);
    ASSERT_TRUE(RemoveFile(set.base + ".split.par2"));
    set.Damage(3, 77);
    const std::string first = ReadWholeFile(set.Piece(3));
    EXPECT_EQ(Repair(set.Piece(1)).size(), 1u);
    set.Damage(3, 5000);
    const std::string second = ReadWholeFile(set.Piece(3));
    const auto rebuilt = Repair(set.Piece(1));
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_EQ(rebuilt[0].damagedKeptAs, set.Piece(3) + ".damaged.2");
    set.ExpectPiecesWhole();
    EXPECT_EQ(ReadWholeFile(set.Piece(3) + ".damaged"), first);
    EXPECT_EQ(ReadWholeFile(set.Piece(3) + ".damaged.2"), second);
    EXPECT_TRUE(Repair(set.Piece(1)).empty());
}

// A rebuild stopped midway changes nothing; one killed midway leaves its unproven file, which the
// next repair clears before it rebuilds, where it is a file and not a link; a full disk fails
// with every file as it was.
TEST(RepairSet, StoppedKilledAndFullDisk)
{
    const RecoverableSet set(1);
    ASSERT_TRUE(RemoveFile(set.Piece(2)));
    const auto before = FolderSnapshot(set.Folder());
    {
        SetRepair repair(set.Piece(1), silently);
        bool stopped = false;
        StopAtOnce stop;
        EXPECT_TRUE(repair.Rebuild(stop, stopped).empty());
        EXPECT_TRUE(stopped);
    }
    EXPECT_EQ(FolderSnapshot(set.Folder()), before);
    // A link under the name a piece is rebuilt under is neither written through nor removed.
    const TempFolder elsewhere;
    WriteWholeFile(elsewhere / "target", "someone's");
    ASSERT_EQ(::symlink((elsewhere / "target").c_str(), RebuildingName(set.Piece(2)).c_str()), 0);
    const auto linked = FolderSnapshot(set.Folder());
    ExpectInOutError([&] { Repair(set.Piece(1)); }, ErrorFileExists);
    EXPECT_EQ(FolderSnapshot(set.Folder()), linked);
    EXPECT_EQ(ReadWholeFile(elsewhere / "target"), "someone's");
    ASSERT_TRUE(RemoveFile(RebuildingName(set.Piece(2))));
    WriteWholeFile(RebuildingName(set.Piece(2)), "half a rebuilt piece");
    EXPECT_EQ(Repair(set.Piece(1)).size(), 1u);
    set.ExpectPiecesWhole();
    EXPECT_FALSE(FileExists(RebuildingName(set.Piece(2))));

    REQUIRE_SPECIAL_FILES();
    // The small disk holds the set of pieces of 4 K less one, with recovery for one; then it is
    // filled, so that the rebuilt piece finds no room.
    const std::string disk = SpecialPath("full-repair");
    for (const std::string& name : FileNames(disk)) RemoveFile(disk + "/" + name);
    const RecoverableSet small(1, 4);
    for (const std::string& name : FileNames(small.Folder()))
        if (name != "report.doc.002.split") WriteWholeFile(disk + "/" + name, ReadWholeFile(small.folder / name));
    BlockFile filler = CreateNew(disk + "/filler", OwnerOnly);
    const std::string block(1024, 'f');
    try {
        while (WriteBlock(filler, block.data(), block.size()) == block.size()) {
        }
    } catch (const EInOutError&) {
    }
    CloseFile(filler);
    const auto full = FolderSnapshot(disk);
    ExpectInOutError([&] { Repair(disk + "/report.doc.001.split"); }, ErrorDiskFull);
    EXPECT_EQ(FolderSnapshot(disk), full);
    for (const std::string& name : FileNames(disk)) RemoveFile(disk + "/" + name);
}

namespace {

// Answers the rebuild question as told, and writes down what it was asked.
class RebuildAnswer : public CombineReceiver {
public:
    explicit RebuildAnswer(bool yes) : yes_(yes) {}
    bool OnRebuildPieces(const std::string& basePath, std::int32_t missing, std::int32_t damaged) override
    {
        asked = FileNamePart(basePath) + " " + std::to_string(missing) + " " + std::to_string(damaged);
        return yes_;
    }
    std::string asked;

private:
    bool yes_;
};

}  // namespace

// A combine of a set with recovery files and lost pieces asks first: No leaves every file as it
// was; Yes rebuilds them and joins, and the join takes the recovery files and the damaged copy
// with the check file. More lost than the recovery files can rebuild is refused before the
// question, every file as it was.
TEST(RepairSet, CombineAsksThenRebuildsAndJoins)
{
    const RecoverableSet set(3);
    ASSERT_TRUE(RemoveFile(set.Piece(1)));
    ASSERT_TRUE(RemoveFile(set.Piece(5)));
    set.Damage(3, 12);
    const auto before = FolderSnapshot(set.Folder());
    RebuildAnswer no(false);
    EXPECT_EQ(CombinePieces(set.Piece(2), no), CombineResult::Declined);
    EXPECT_EQ(no.asked, "report.doc 2 1");
    EXPECT_TRUE(FolderSnapshot(set.Folder()) == before);

    RebuildAnswer yes(true);
    EXPECT_EQ(CombinePieces(set.Piece(2), yes), CombineResult::Done);
    EXPECT_EQ(FileNames(set.Folder()), std::vector<std::string>{"report.doc"});
    EXPECT_EQ(ReadWholeFile(set.base), set.source);

    const RecoverableSet tooFew(1);
    ASSERT_TRUE(RemoveFile(tooFew.Piece(1)));
    tooFew.Damage(2, 0);
    const auto tooFewBefore = FolderSnapshot(tooFew.Folder());
    RebuildAnswer unasked(true);
    ExpectFailure(RecoveryTooSmall("report.doc", 2, 1), [&] { CombinePieces(tooFew.Piece(3), unasked); });
    EXPECT_EQ(unasked.asked, "");
    EXPECT_TRUE(FolderSnapshot(tooFew.Folder()) == tooFewBefore);
}

// A recovery set of 4-byte slices makes a lost piece of 64 K 16,384 lost slices: solving for them
// would take more memory than the budget, and is refused naming the file, every file as it was.
TEST(RepairSet, RefusesASolveBeyondTheBudget)
{
    TempFolder folder;
    const std::string base = folder / "big.bin";
    WriteWholeFile(base, PatternBytes(2 * 65536, 9));
    ASSERT_TRUE(SplitFile(base, "64", toTheEnd));
    ASSERT_TRUE(RemoveFile(base));
    std::vector<Par2::Id> ids;
    std::vector<Par2::Bytes> descriptions;
    for (const int ordinal : {1, 2}) {
        const std::string name = FileNamePart(MakePieceName(base, ordinal));
        const std::string bytes = ReadWholeFile(MakePieceName(base, ordinal));
        Md5 first, whole;
        first.Add(bytes.data(), Par2::IdentifiedLength);
        whole.Add(bytes.data(), bytes.size());
        const Md5Digest firstMd5 = first.Finish();
        ids.push_back(Par2::FileId(firstMd5, bytes.size(), name));
        Par2::Bytes body(ids.back().begin(), ids.back().end());
        const Md5Digest wholeMd5 = whole.Finish();
        Par2::AppendBytes(body, wholeMd5.data(), wholeMd5.size());
        Par2::AppendBytes(body, firstMd5.data(), firstMd5.size());
        Par2::AppendNumber(body, bytes.size(), 8);
        Par2::AppendPaddedText(body, name);
        descriptions.push_back(body);
    }
    const Par2::Bytes main = Par2::MainBody(4, ids);
    std::string index;
    const auto add = [&](const Par2::PacketType& type, const Par2::Bytes& body) {
        const Par2::Bytes packet = Par2::Packet(Par2::SetIdOf(main), type, body);
        index.append(packet.begin(), packet.end());
    };
    add(Par2::MainType, main);
    for (const Par2::Bytes& description : descriptions) add(Par2::FileDescriptionType, description);
    add(Par2::RecoverySliceType, Par2::Bytes(8, 0));
    WriteWholeFile(base + ".split.par2", index);
    ASSERT_TRUE(RemoveFile(MakePieceName(base, 2)));
    const auto before = FolderSnapshot(folder.Path());
    ExpectFailure(RecoveryFileRefused("big.bin.split.par2",
                                      "solving for 16384 lost slices would need more memory than the rebuild may take"),
                  [&] { SetRepair(MakePieceName(base, 1), silently); });
    EXPECT_TRUE(FolderSnapshot(folder.Path()) == before);
}
