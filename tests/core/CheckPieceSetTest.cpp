// The look at a set before it is joined: what it tells of a set fit to be joined; a set that
// cannot be joined whole, or that does not agree with its check file, refused before any file is
// touched, naming the file at fault.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "jobs/CheckPieceSet.h"
#include "jobs/CombinePieces.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include "Refusals.h"
#include "SplitSet.h"
#include "TestFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

// A set that cannot be joined is refused with every file as it was.
TEST(CheckPieceSet, RefusesABrokenSet)
{
    const struct {
        const char* what;
        std::vector<std::size_t> sizes;  // 0: no piece of that ordinal
        std::function<void(const std::string& base)> more;
        Exception expected;
    } cases[] = {
        {"a gap", {10, 10, 0, 10}, nullptr, IncompletePieceSet("data.003.split")},
        {"a gap before N+2", {10, 10, 0, 0, 10}, nullptr, IncompletePieceSet("data.003.split")},
        {"no first piece", {0, 10, 10}, nullptr, NotTheJoinedStart("data", "data.001.split", "data.001.split")},
        {"a folder, then a piece",
         {10, 10},
         [](const std::string& base) {
             MakeFolder(MakePieceName(base, 3));
             WriteWholeFile(MakePieceName(base, 4), "four");
         },
         PieceIsFolder("data.003.split")},
        {"a folder for the first piece, no join to go on from",
         {0, 10, 10},
         [](const std::string& base) {
             RemoveFile(base);
             MakeFolder(MakePieceName(base, 1));
         },
         PieceIsFolder("data.001.split")},
        {"a short middle piece", {10, 9, 10}, nullptr, PieceShorter("data.002.split", "data.001.split")},
        {"an empty piece",
         {10, 10, 10},
         [](const std::string& base) { WriteWholeFile(MakePieceName(base, 2), ""); },
         PieceEmpty("data.002.split")},
        {"one empty piece",
         {10},
         [](const std::string& base) { WriteWholeFile(MakePieceName(base, 1), ""); },
         PieceEmpty("data.001.split")},
        {"a longer last piece", {10, 10, 11}, nullptr, PieceLonger("data.003.split", "data.001.split")},
        // 250 bytes cut into 100 after an earlier cut into 50: 004 and 005 are left over.
        {"a stale longer set", {100, 100, 50, 50, 50}, nullptr, PieceShorter("data.003.split", "data.001.split")},
        {"two names for one piece",
         {10},
         [](const std::string& base) { MakeHardLink(MakePieceName(base, 1), MakePieceName(base, 2)); },
         SameFile("data.002.split", "data.001.split")},
        {"the output a name of a piece",
         {10, 5},
         [](const std::string& base) {
             RemoveFile(base);
             MakeHardLink(MakePieceName(base, 1), base);
         },
         SameFile("data.001.split", "data")},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string base = folder / "data";
        WriteWholeFile(base, "the original");
        for (std::size_t k = 0; k < c.sizes.size(); ++k)
            if (c.sizes[k])
                WriteWholeFile(MakePieceName(base, static_cast<std::int32_t>(k + 1)), PatternBytes(c.sizes[k], 9));
        if (c.more) c.more(base);
        SCOPED_TRACE(c.what);
        ExpectRefusedUntouched(folder.Path(), MakePieceName(base, 2), c.expected);
    }
}

// A set that does not agree with its check file is refused before any file is touched.
TEST(CheckPieceSet, RefusesASetUnlikeItsCheckFile)
{
    const struct {
        const char* what;
        std::function<void(const SplitSet& set)> change;
        Exception expected;
    } cases[] = {
        {"the last piece missing", [](const SplitSet& set) { RemoveFile(set.Piece(3)); },
         IncompletePieceSet("data.bin.003.split")},
        {"a middle piece missing", [](const SplitSet& set) { RemoveFile(set.Piece(2)); },
         IncompletePieceSet("data.bin.002.split")},
        {"a folder for the last piece",
         [](const SplitSet& set) {
             RemoveFile(set.Piece(3));
             MakeFolder(set.Piece(3));
         },
         PieceIsFolder("data.bin.003.split")},
        {"a piece it does not list", [](const SplitSet& set) { WriteWholeFile(set.Piece(4), "more"); },
         PieceNotListed("data.bin.004.split", "data.bin.split.sha256")},
        {"a shorter last piece", [](const SplitSet& set) { WriteWholeFile(set.Piece(3), std::string(511, 'x')); },
         PieceLengthChanged("data.bin.003.split")},
        {"a longer middle piece", [](const SplitSet& set) { WriteWholeFile(set.Piece(2), std::string(1025, 'x')); },
         PieceLengthChanged("data.bin.002.split")},
    };
    for (const auto& c : cases) {
        SplitSet set;
        c.change(set);
        SCOPED_TRACE(c.what);
        ExpectRefusedUntouched(set.folder.Path(), set.Piece(1), c.expected);
    }
}

// A folder named like the next piece ends the set.
TEST(CheckPieceSet, FolderAsNextPieceEndsSet)
{
    TempFolder folder;
    const std::string base = folder / "data";
    std::string joined;
    for (std::int32_t ordinal : {1, 2}) {
        const std::string bytes = PatternBytes(10, static_cast<std::uint32_t>(ordinal));
        WriteWholeFile(MakePieceName(base, ordinal), bytes);
        joined += bytes;
    }
    MakeFolder(MakePieceName(base, 3));
    Recorder recorder;
    CombinePieces(MakePieceName(base, 1), recorder);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_TRUE(FolderExists(MakePieceName(base, 3)));
}

// What the check tells of a set fit to be joined, whole or what a stopped join left of it, with
// its check file or without: the pieces there, how many the set has, and their lengths, which
// no piece tells when only the last is left.
TEST(CheckPieceSet, TellsThePiecesThere)
{
    const struct {
        const char* what;
        std::int32_t first;  // the pieces before it are gone
        bool withCheckFile;
        std::int64_t pieceLength;
    } cases[] = {
        {"the whole set", 1, true, 1024},
        {"the whole set, without a check file", 1, false, 1024},
        {"the first piece gone", 2, true, 1024},
        {"the first piece gone, without a check file", 2, false, 1024},
        {"only the last piece left", 3, true, 1024},
        {"only the last piece left, without a check file", 3, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SplitSet set;
        for (std::int32_t ordinal = 1; ordinal < c.first; ++ordinal) RemoveFile(set.Piece(ordinal));
        if (!c.withCheckFile) RemoveFile(set.CheckFile());
        for (const PieceLook look : {PieceLook::ByName, PieceLook::Opened}) {
            const CheckedSet checked = CheckPieceSet(set.base, LookUpFile(set.base), ReadCheckFile(set.base), look);
            EXPECT_EQ(checked.basePath, set.base);
            EXPECT_EQ(checked.first, c.first);
            EXPECT_EQ(checked.last, 3);
            EXPECT_EQ(checked.count, 3);
            EXPECT_EQ(checked.pieceLength, c.pieceLength);
            EXPECT_EQ(checked.lastLength, 512);
        }
    }
}
