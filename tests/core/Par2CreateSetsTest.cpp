// The recovery files' reader and the rebuild against recovery sets the real par2 create makes
// over a set's pieces, and against files that are damaged, cut short, of another set, or made to
// mislead.
#include "recovery/LostSlices.h"
#include "recovery/RecoverySet.h"
#include "recovery/SliceConstants.h"

#include "ChildProcess.h"
#include "ExpectFailure.h"
#include "TestFiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

int RunPar2(const std::vector<std::string>& arguments)
{
    return ChildProcess("/usr/bin/par2", arguments).Wait();
}

// Pieces of r.doc (the last one short) and the recovery files par2 create makes over them.
struct Par2Created {
    TempFolder folder;
    std::vector<std::string> pieces;

    Par2Created(std::size_t sliceSize, std::size_t recoverySlices, const std::string& base = "r.doc")
    {
        for (int n = 1; n <= 5; ++n) {
            pieces.push_back(folder / (base + ".00" + std::to_string(n) + ".split"));
            WriteWholeFile(pieces.back(), PatternBytes(n == 5 ? 7001 : 12000, n + static_cast<int>(base.size())));
        }
        std::vector<std::string> arguments{"create",
                                           "-q",
                                           "-q",
                                           "-s" + std::to_string(sliceSize),
                                           "-c" + std::to_string(recoverySlices),
                                           "-n1",
                                           folder / (base + ".split.par2")};
        arguments.insert(arguments.end(), pieces.begin(), pieces.end());
        EXPECT_EQ(RunPar2(arguments), 0);
    }

    std::string Volume() const { return FindOne(".vol"); }
    std::string Index() const { return folder / "r.doc.split.par2"; }
    std::string FindOne(const std::string& part) const
    {
        for (const std::string& name : FileNames(folder.Path()))
            if (name.find(part) != std::string::npos) return folder / name;
        return {};
    }
    RecoverySet Read(const std::vector<std::string>& paths) const
    {
        return ReadRecoverySet(paths, [](const std::string& name) { return name.rfind("r.doc.", 0) == 0; });
    }
};

// Rebuilds the slices of the lost pieces, RangeBytes at a time, from the rest of the pieces and
// the recovery slices the set holds; the slices' bytes.
std::vector<std::string> Rebuild(const RecoverySet& set, const std::vector<std::string>& lostNames,
                                 const std::string& folder)
{
    std::vector<std::string> slices;
    std::vector<std::uint32_t> lost;
    for (const RecoverableFile& file : set.files) {
        const std::string bytes = ReadWholeFile(folder + "/" + file.name);
        const bool isLost = std::find(lostNames.begin(), lostNames.end(), file.name) != lostNames.end();
        for (std::size_t at = 0; at < bytes.size(); at += set.sliceSize) {
            if (isLost) lost.push_back(static_cast<std::uint32_t>(slices.size()));
            slices.push_back(bytes.substr(at, set.sliceSize));
            slices.back().resize(set.sliceSize, '\0');
        }
    }
    std::vector<std::uint16_t> exponents;
    std::vector<std::string> recovery;
    for (const RecoverySliceAt& slice : set.recovery) {
        exponents.push_back(slice.exponent);
        recovery.push_back(ReadWholeFile(slice.file).substr(slice.offset, set.sliceSize));
    }
    const LostSlices solution(InputSliceConstants(static_cast<std::uint32_t>(slices.size())), lost, exponents);
    EXPECT_EQ(solution.Shortfall(), 0u);
    if (solution.Shortfall() != 0) return {};
    constexpr std::size_t RangeBytes = 1000;
    std::vector<std::string> rebuilt(lost.size(), std::string(set.sliceSize, '\0'));
    const auto bytesOf = [](const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); };
    for (std::size_t offset = 0; offset < set.sliceSize; offset += RangeBytes) {
        std::vector<std::uint8_t*> outputs;
        for (std::string& slice : rebuilt) outputs.push_back(reinterpret_cast<std::uint8_t*>(slice.data()) + offset);
        for (std::uint32_t i = 0; i < slices.size(); ++i)
            if (std::find(lost.begin(), lost.end(), i) == lost.end())
                solution.AddInput(i, bytesOf(slices[i]) + offset, outputs.data(), RangeBytes);
        for (std::size_t u = 0; u < solution.RecoveryUsed().size(); ++u)
            solution.AddRecovery(u, bytesOf(recovery[solution.RecoveryUsed()[u]]) + offset, outputs.data(), RangeBytes);
    }
    for (std::size_t k = 0; k < lost.size(); ++k) EXPECT_EQ(rebuilt[k], slices[lost[k]]) << k;
    return rebuilt;
}

}  // namespace

// Slices lost from the first, a middle and the short last piece (and, with smaller slices, many
// from several pieces) are rebuilt from the recovery slices par2 made, a range at a time.
TEST(Par2CreateSets, LostSlicesRebuilt)
{
    struct Case {
        std::size_t sliceSize, recoverySlices;
        std::vector<std::string> lost;
    };
    for (const Case& c : {Case{12000, 4, {"r.doc.001.split", "r.doc.003.split", "r.doc.005.split"}},
                          Case{4000, 6, {"r.doc.001.split", "r.doc.005.split"}}, Case{12000, 1, {"r.doc.004.split"}}}) {
        const Par2Created created(c.sliceSize, c.recoverySlices);
        const RecoverySet set = created.Read({created.Index(), created.Volume()});
        ASSERT_EQ(set.sliceSize, c.sliceSize);
        ASSERT_EQ(set.files.size(), 5u);
        ASSERT_EQ(set.recovery.size(), c.recoverySlices);
        EXPECT_TRUE(set.unusable.empty());
        for (const RecoverableFile& file : set.files) {
            EXPECT_EQ(file.length, static_cast<std::uint64_t>(SizeOf(created.folder / file.name))) << file.name;
            EXPECT_EQ(file.sliceMd5.size(), set.SlicesOf(file.length)) << file.name;
        }
        EXPECT_FALSE(Rebuild(set, c.lost, created.folder.Path()).empty());
    }
}

// The volume alone holds the whole set; the index alone none of the recovery slices.
TEST(Par2CreateSets, VolumeAloneOrIndexAlone)
{
    const Par2Created created(12000, 2);
    const RecoverySet volume = created.Read({created.Volume()});
    EXPECT_EQ(volume.files.size(), 5u);
    EXPECT_EQ(volume.recovery.size(), 2u);
    const RecoverySet index = created.Read({created.Index()});
    EXPECT_EQ(index.files.size(), 5u);
    EXPECT_TRUE(index.recovery.empty());
}

// A damaged recovery slice is not taken, the slices after a damaged or cut-off stretch are; a
// volume of another set or one under a link gives nothing, and is named as unusable. None of it
// changes a file.
TEST(Par2CreateSets, DamagedCutForeignAndLinkedVolumes)
{
    const Par2Created created(12000, 3);
    const Par2Created other(12000, 2, "other.bin");
    const std::string volume = created.Volume();
    const std::string whole = ReadWholeFile(volume);
    // par2 puts the recovery slices apart in the volume, each followed by the set's description.
    const std::size_t secondSlice = whole.find("PAR 2.0\0RecvSlic", 100, 16) - 48;
    std::string damaged = whole;
    damaged[secondSlice + 64 + 4 + 500] ^= 0x40;
    const std::string damagedPath = created.folder / "damaged.par2";
    WriteWholeFile(damagedPath, damaged);
    const std::string cutPath = created.folder / "cut.par2";
    WriteWholeFile(cutPath, whole.substr(0, secondSlice + 5000));
    const std::string linkPath = created.folder / "linked.par2";
    ASSERT_EQ(::symlink(volume.c_str(), linkPath.c_str()), 0);
    const auto before = FolderContents(created.folder.Path());

    EXPECT_EQ(created.Read({damagedPath}).recovery.size(), 2u);
    EXPECT_EQ(created.Read({cutPath}).recovery.size(), 1u);
    const RecoverySet set = created.Read({other.Volume(), linkPath, cutPath});
    EXPECT_EQ(set.files.size(), 5u);
    ASSERT_EQ(set.unusable.size(), 2u);
    EXPECT_EQ(set.unusable[0].first, other.Volume());
    EXPECT_EQ(set.unusable[1].first, linkPath);
    EXPECT_TRUE(created.Read({other.Volume()}).files.empty());
    EXPECT_EQ(FolderContents(created.folder.Path()), before);
}

// Packets whose MD5 is right but whose contents do not add up refuse the set, naming the file.
TEST(Par2CreateSets, PacketsThatDoNotAddUpRefused)
{
    const Par2Created created(12000, 1);
    const RecoverySet set = created.Read({created.Index()});
    std::vector<Par2::Id> ids;
    for (const RecoverableFile& file : set.files) ids.push_back(file.id);
    const std::string index = ReadWholeFile(created.Index());
    // The bodies of the file descriptions par2 wrote.
    std::vector<std::string> descriptions;
    const std::string descriptionType("PAR 2.0\0FileDesc", 16);
    for (std::size_t at = index.find(descriptionType); at != std::string::npos;
         at = index.find(descriptionType, at + 1))
        descriptions.push_back(index.substr(at + 16, static_cast<std::uint8_t>(index[at - 40]) - 64));

    const auto packet = [](const Par2::Id& setId, const Par2::PacketType& type, const Par2::Bytes& body) {
        const Par2::Bytes bytes = Par2::Packet(setId, type, body);
        return std::string(bytes.begin(), bytes.end());
    };
    const auto mainOf = [&](std::uint64_t sliceSize, std::uint64_t count, std::size_t moreIds = 0) {
        Par2::Bytes body;
        Par2::AppendNumber(body, sliceSize, 8);
        Par2::AppendNumber(body, count, 4);
        for (const Par2::Id& id : ids) Par2::AppendBytes(body, id.data(), id.size());
        body.resize(body.size() + 16 * moreIds, 0x5A);
        return body;
    };
    // The set's own packets, under a set id made for the main packet given.
    const auto setWith = [&](const Par2::Bytes& main, const std::string& more) {
        const Par2::Id setId = Par2::SetIdOf(main);
        std::string bytes = packet(setId, Par2::MainType, main);
        for (const std::string& body : descriptions)
            bytes += packet(setId, Par2::FileDescriptionType, Par2::Bytes(body.begin(), body.end()));
        return bytes + more;
    };
    const auto sliceOf = [&](const Par2::Bytes& main, std::uint32_t exponent, std::size_t length) {
        Par2::Bytes body;
        Par2::AppendNumber(body, exponent, 4);
        body.resize(4 + length);
        return packet(Par2::SetIdOf(main), Par2::RecoverySliceType, body);
    };
    const auto checksumsOf = [&](const Par2::Bytes& main, std::size_t slices) {
        Par2::Bytes body(ids[0].begin(), ids[0].end());
        body.resize(16 + 20 * slices);
        return packet(Par2::SetIdOf(main), Par2::SliceChecksumType, body);
    };
    const auto good = mainOf(12000, 5);
    struct Case {
        std::string bytes;
        std::string why;
    };
    for (const Case& c :
         {Case{setWith(mainOf(12002, 5), ""), "its slice size of 12002 bytes is no multiple of 4"},
          Case{setWith(mainOf(0, 5), ""), "its slice size of 0 bytes is no multiple of 4"},
          Case{setWith(mainOf(12000, 6), ""), "its main packet lists more files than it holds"},
          Case{setWith(mainOf(12000, 6, 1), ""), "a file of its set is described nowhere"},
          Case{setWith(good, sliceOf(good, 3, 11996)), "a recovery slice is not of the set's slice size"},
          Case{setWith(good, sliceOf(good, 65535, 12000)), "a recovery slice has an exponent beyond the field's"},
          Case{setWith(good, checksumsOf(good, 2)),
               "the slice checksums of " + set.files[0].name + " do not match its length"}}) {
        const std::string path = created.folder / "made.par2";
        WriteWholeFile(path, c.bytes);
        ExpectFailure(RecoveryFileRefused("made.par2", c.why), [&] { created.Read({path}); });
    }
    // The same set, sound, is read.
    const std::string path = created.folder / "made.par2";
    WriteWholeFile(path, setWith(good, sliceOf(good, 3, 12000) + checksumsOf(good, 1)));
    EXPECT_EQ(created.Read({path}).recovery.size(), 1u);
}

// Files made to make a reader go over the same bytes again and again end within moments: packets
// nested in each other, each claiming the rest of the file, are refused; a file of nothing but
// magics gives no set.
TEST(Par2CreateSets, MisleadingFilesEndQuickly)
{
    TempFolder folder;
    constexpr std::size_t Packets = 1 << 14;
    std::string nested;
    for (std::size_t i = 0; i < Packets; ++i) {
        Par2::PacketHeader header;
        header.length = (Packets - i) * Par2::HeaderLength;
        header.type = Par2::RecoverySliceType;
        const auto bytes = Par2::EncodeHeader(header);
        nested.append(bytes.begin(), bytes.end());
    }
    WriteWholeFile(folder / "nested.par2", nested);
    std::string magics;
    for (std::size_t i = 0; i < Packets * 8; ++i) magics.append(Par2::Magic.begin(), Par2::Magic.end());
    WriteWholeFile(folder / "magics.par2", magics);
    const auto any = [](const std::string&) { return true; };
    WithinSeconds(20, [&] {
        ExpectFailure(RecoveryFileRefused("nested.par2", "it holds too many damaged packets to be read"),
                      [&] { ReadRecoverySet({folder / "nested.par2"}, any); });
        EXPECT_TRUE(ReadRecoverySet({folder / "magics.par2"}, any).files.empty());
    });
}
