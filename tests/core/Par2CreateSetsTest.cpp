// The rebuild against recovery sets the real par2 create makes over a set's pieces.
#include "recovery/LostSlices.h"
#include "recovery/SliceConstants.h"

#include "ChildProcess.h"
#include "TestFiles.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace {

std::uint64_t LittleEndian(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// What a test needs of a recovery set's files: the slice size, the files' IDs in the set's order
// with their names, and the recovery slices by exponent. Packets are taken as they come; the
// program's own reader checks them.
struct Par2Set {
    std::uint64_t sliceSize = 0;
    std::vector<std::string> fileIds;
    std::map<std::string, std::string> names;
    std::map<std::uint16_t, std::string> recovery;

    void Read(const std::string& path)
    {
        const std::string bytes = ReadWholeFile(path);
        for (std::size_t at = 0; at + 64 <= bytes.size(); at += LittleEndian(bytes, at + 8, 8)) {
            const std::string type = bytes.substr(at + 48, 16);
            const std::size_t body = at + 64, length = LittleEndian(bytes, at + 8, 8) - 64;
            if (type == std::string("PAR 2.0\0Main\0\0\0\0", 16)) {
                sliceSize = LittleEndian(bytes, body, 8);
                fileIds.clear();
                for (std::size_t i = 0; i < LittleEndian(bytes, body + 8, 4); ++i)
                    fileIds.push_back(bytes.substr(body + 12 + 16 * i, 16));
            } else if (type == std::string("PAR 2.0\0FileDesc", 16)) {
                names[bytes.substr(body, 16)] = std::string(bytes.c_str() + body + 56);
            } else if (type == std::string("PAR 2.0\0RecvSlic", 16)) {
                recovery[static_cast<std::uint16_t>(LittleEndian(bytes, body, 4))] = bytes.substr(body + 4, length - 4);
            }
        }
    }
};

int RunPar2(const std::vector<std::string>& arguments)
{
    return ChildProcess("/usr/bin/par2", arguments).Wait();
}

}  // namespace

// Slices lost from the first, a middle and the short last piece (and, with smaller slices, many
// from several pieces) are rebuilt from the recovery slices par2 made, a range at a time.
TEST(Par2CreateSets, LostSlicesRebuilt)
{
    struct Case {
        std::size_t sliceSize;
        std::vector<std::size_t> lostPieces;
    };
    for (const Case& c : {Case{12000, {0, 2, 4}}, Case{4000, {0, 4}}, Case{12000, {3}}}) {
        TempFolder folder;
        std::vector<std::string> pieces;
        for (int n = 1; n <= 5; ++n) {
            pieces.push_back(folder / ("r.doc.00" + std::to_string(n) + ".split"));
            WriteWholeFile(pieces.back(), PatternBytes(n == 5 ? 7001 : 12000, n));
        }
        const int slicesPerPiece = static_cast<int>(12000 / c.sliceSize);
        std::vector<std::string> arguments{"create",
                                           "-q",
                                           "-q",
                                           "-s" + std::to_string(c.sliceSize),
                                           "-c" + std::to_string(slicesPerPiece * c.lostPieces.size() + 1),
                                           "-n1",
                                           folder / "r.doc.split.par2"};
        arguments.insert(arguments.end(), pieces.begin(), pieces.end());
        ASSERT_EQ(RunPar2(arguments), 0);

        Par2Set set;
        for (const std::string& name : FileNames(folder.Path()))
            if (name.find(".par2") != std::string::npos) set.Read(folder / name);
        ASSERT_EQ(set.sliceSize, c.sliceSize);
        // Every slice in the set's order, padded with zeros to the slice size; those of the lost
        // pieces are lost.
        std::vector<std::string> slices;
        std::vector<std::uint32_t> lost;
        for (const std::string& id : set.fileIds) {
            const std::string name = set.names.at(id);
            const std::string bytes = ReadWholeFile(folder / name);
            const bool isLost = std::any_of(c.lostPieces.begin(), c.lostPieces.end(),
                                            [&](std::size_t p) { return pieces[p] == folder / name; });
            for (std::size_t at = 0; at < bytes.size(); at += c.sliceSize) {
                if (isLost) lost.push_back(static_cast<std::uint32_t>(slices.size()));
                slices.push_back(bytes.substr(at, c.sliceSize));
                slices.back().resize(c.sliceSize, '\0');
            }
        }
        std::vector<std::uint16_t> exponents;
        for (const auto& [exponent, bytes] : set.recovery) exponents.push_back(exponent);
        // The last exponent first: any recovery slices will do.
        std::rotate(exponents.begin(), exponents.end() - 1, exponents.end());

        const LostSlices solution(InputSliceConstants(static_cast<std::uint32_t>(slices.size())), lost, exponents);
        ASSERT_EQ(solution.Shortfall(), 0u);
        constexpr std::size_t RangeBytes = 1000;
        std::vector<std::string> rebuilt(lost.size(), std::string(c.sliceSize, '\0'));
        for (std::size_t offset = 0; offset < c.sliceSize; offset += RangeBytes) {
            std::vector<std::uint8_t*> outputs;
            for (std::string& slice : rebuilt)
                outputs.push_back(reinterpret_cast<std::uint8_t*>(slice.data()) + offset);
            for (std::uint32_t i = 0; i < slices.size(); ++i)
                if (std::find(lost.begin(), lost.end(), i) == lost.end())
                    solution.AddInput(i, reinterpret_cast<const std::uint8_t*>(slices[i].data()) + offset,
                                      outputs.data(), RangeBytes);
            for (std::size_t u = 0; u < solution.RecoveryUsed().size(); ++u) {
                const std::string& bytes = set.recovery.at(exponents[solution.RecoveryUsed()[u]]);
                solution.AddRecovery(u, reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset, outputs.data(),
                                     RangeBytes);
            }
        }
        for (std::size_t k = 0; k < lost.size(); ++k) ASSERT_EQ(rebuilt[k], slices[lost[k]]) << k;

        // One recovery slice fewer than lost ones cannot do.
        exponents.resize(lost.size() - 1);
        EXPECT_EQ(
            LostSlices(InputSliceConstants(static_cast<std::uint32_t>(slices.size())), lost, exponents).Shortfall(),
            1u);
    }
}
