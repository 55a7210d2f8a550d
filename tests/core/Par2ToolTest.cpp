// The recovery files against the tool people already have: Debian's par2 (par2cmdline).
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "names/RecoveryNames.h"
#include "recovery/Par2Format.h"

#include "ChildProcess.h"
#include "Par2Packets.h"
#include "TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string Par2Program = "/usr/bin/par2";

SplitReceiver toTheEnd;

int RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    ChildProcess child(program, arguments);
    return child.Wait();
}

// A command run in a folder by the shell, its output let go.
int RunIn(const std::string& folder, const std::string& command)
{
    return RunProgram("/bin/sh", {"-c", "cd '" + folder + "' && " + command + " > /dev/null 2>&1"});
}

RecoveryRequest Asking(std::uint32_t pieces, std::int64_t budget = RecoveryMemoryBudget)
{
    RecoveryRequest request;
    request.pieces = pieces;
    request.memoryBudget = budget;
    return request;
}

std::vector<std::string> RecoveryNamesIn(const std::string& folder, const std::string& baseName)
{
    std::vector<std::string> names;
    for (const std::string& name : FileNames(folder))
        if (IsRecoveryFileName(name, baseName)) names.push_back(name);
    return names;
}

}  // namespace

// par2's main packet is the one built here: the File ID of each file from the MD5 of its first
// 16 KiB, its length and its name, the files in par2's order, the set id from the main body.
TEST(Par2Tool, MainPacketAndFileIds)
{
    TempFolder folder;
    const std::size_t lengths[] = {100, 16383, 16384, 16385, 40000, 3, 20000, 16384, 7};
    std::vector<std::string> arguments = {"create",           "-q", "-q", "-B" + folder.Path(), "-s4096", "-c1",
                                          folder / "set.par2"};
    std::map<Par2::Id, std::string> names;
    std::vector<Par2::Id> ids;
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        const std::string name = "piece." + std::to_string(i) + ".split";
        const std::string bytes = PatternBytes(lengths[i], static_cast<std::uint32_t>(i));
        WriteWholeFile(folder / name, bytes);
        arguments.push_back(folder / name);
        Md5 md5;
        md5.Add(bytes.data(), std::min(bytes.size(), Par2::IdentifiedLength));
        ids.push_back(Par2::FileId(md5.Finish(), bytes.size(), name));
        names[ids.back()] = name;
    }
    // A bytewise order of these IDs differs from par2's, so that the test sees either fault.
    auto bytewise = ids, littleEndian = ids;
    std::sort(bytewise.begin(), bytewise.end());
    std::sort(littleEndian.begin(), littleEndian.end(), Par2::IdBefore);
    ASSERT_NE(bytewise, littleEndian);

    ChildProcess par2(Par2Program, arguments);
    ASSERT_EQ(par2.Wait(), 0);

    const Par2::Bytes mainBody = Par2::MainBody(4096, ids);
    const Par2::Id setId = Par2::SetIdOf(mainBody);
    const auto expectedMain = Par2::Packet(setId, Par2::MainType, mainBody);
    const auto packets = PacketsOf(folder / "set.par2");
    std::vector<Par2::Id> described;
    int mains = 0;
    for (const auto& packet : packets) {
        const auto header = Par2::DecodeHeader(packet.data());
        EXPECT_EQ(header->setId, setId);
        if (TypeOf(packet) == Par2::MainType) {
            ++mains;
            EXPECT_EQ(packet, expectedMain);
        } else if (TypeOf(packet) == Par2::FileDescriptionType) {
            Par2::Id id{};
            std::copy(packet.begin() + 64, packet.begin() + 80, id.begin());
            described.push_back(id);
            const std::string& name = names[id];
            ASSERT_FALSE(name.empty()) << "par2 describes a file by an ID not made here: " << HexOf(id);
            EXPECT_EQ(std::string(packet.begin() + 120, packet.begin() + 120 + name.size()), name);
        }
    }
    EXPECT_EQ(mains, 1);
    std::sort(described.begin(), described.end());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(described, ids);
}

// par2 create over the same pieces, with the slice size of one piece and as many recovery
// slices, writes the same files packet for packet, in the same order (the creator packet
// aside): a set of one piece, of a short last piece, of names with two-digit volume numbers,
// and slices worked out in further passes.
TEST(Par2Tool, SameFilesAsPar2Create)
{
    const struct {
        std::size_t length;
        const char* size;
        std::uint32_t recovery;
        std::int64_t budget;
    } cases[] = {
        {5000, "1", 3, RecoveryMemoryBudget},
        {700, "1", 1, RecoveryMemoryBudget},
        {20 * 1024 + 1, "1", 12, RecoveryMemoryBudget},
        {40 * 1024, "4", 7, 7 * 1000},
        {100 * 1024 + 3, "3", 34, RecoveryMemoryBudget},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes, " + c.size + " K, " + std::to_string(c.recovery));
        TempFolder folder;
        const std::string ours = folder / "ours", theirs = folder / "theirs";
        MakeFolder(ours);
        MakeFolder(theirs);
        const std::string source = ours + "/data.bin";
        WriteWholeFile(source, PatternBytes(c.length, static_cast<std::uint32_t>(c.length)));
        ASSERT_TRUE(SplitFile(source, c.size, toTheEnd, Asking(c.recovery, c.budget)));

        std::vector<std::string> pieces = ListPieces(source);
        const std::int64_t sliceSize = (SizeOf(pieces.front()) + 3) / 4 * 4;
        std::vector<std::string> arguments = {"create",
                                              "-q",
                                              "-q",
                                              "-B" + theirs,
                                              "-s" + std::to_string(sliceSize),
                                              "-c" + std::to_string(c.recovery),
                                              theirs + "/data.bin.split.par2"};
        for (const std::string& piece : pieces) {
            const std::string copy = theirs + "/" + std::filesystem::path(piece).filename().string();
            WriteWholeFile(copy, ReadWholeFile(piece));
            arguments.push_back(copy);
        }
        ASSERT_EQ(RunProgram(Par2Program, arguments), 0);

        const auto names = RecoveryNamesIn(ours, "data.bin");
        EXPECT_EQ(names, RecoveryNamesIn(theirs, "data.bin"));
        for (const std::string& name : names)
            EXPECT_EQ(PacketsBesideCreator(ours + "/" + name), PacketsBesideCreator(theirs + "/" + name)) << name;
    }
}

// par2 verify accepts the set as the split wrote it. With a first, a middle and the short last
// piece deleted and another damaged, four in all, par2 repair rebuilds them from four recovery
// slices, and sha256sum passes the check file; with a fifth piece lost both refuse, and every
// file stays as it was.
TEST(Par2Tool, VerifyAndRepair)
{
    for (const bool oneTooMany : {false, true}) {
        SCOPED_TRACE(oneTooMany);
        TempFolder folder;
        const std::string source = folder / "report.doc";
        const std::string bytes = PatternBytes(9 * 3072 + 1001, 12);
        WriteWholeFile(source, bytes);
        ASSERT_TRUE(SplitFile(source, "3", toTheEnd, Asking(4)));
        std::filesystem::remove(source);
        EXPECT_EQ(RunIn(folder.Path(), "par2 verify report.doc.split.par2"), 0);
        EXPECT_EQ(RunIn(folder.Path(), "sha256sum -c --strict report.doc.split.sha256"), 0);

        std::map<std::string, std::string> pieces;
        for (const std::string& piece : ListPieces(source)) pieces[piece] = ReadWholeFile(piece);
        ASSERT_EQ(pieces.size(), 10u);
        for (const std::int32_t lost : {1, 5, 10}) std::filesystem::remove(MakePieceName(source, lost));
        std::string damaged = pieces[MakePieceName(source, 7)];
        damaged[100] ^= 0x5A;
        damaged[2000] ^= 0x01;
        WriteWholeFile(MakePieceName(source, 7), damaged);
        if (oneTooMany) std::filesystem::remove(MakePieceName(source, 3));

        const auto before = FolderContents(folder.Path());
        const int repaired = RunIn(folder.Path(), "par2 repair report.doc.split.par2");
        if (oneTooMany) {
            EXPECT_NE(repaired, 0);
            EXPECT_EQ(FolderContents(folder.Path()), before);
            EXPECT_NE(RunIn(folder.Path(), "sha256sum -c --strict report.doc.split.sha256"), 0);
            continue;
        }
        EXPECT_EQ(repaired, 0);
        for (const auto& [piece, pieceBytes] : pieces) EXPECT_EQ(ReadWholeFile(piece), pieceBytes) << piece;
        EXPECT_EQ(RunIn(folder.Path(), "sha256sum -c --strict report.doc.split.sha256"), 0);
    }
}
