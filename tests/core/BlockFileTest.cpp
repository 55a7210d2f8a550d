/*
 * Drives the block file functions against real files: opening, reading, writing, cutting, look-up,
 * listing and removal. Each test makes its own files in a TempFolder, or takes a path from
 * SpecialPath for a state that an ordinary folder does not offer. Failures are checked by running
 * the call in a lambda and comparing its error code, or the whole failure. After a refused call
 * the tests often look at the disk again, since a refusal must leave names and contents as they
 * were.
 */
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/CopyBlock.h"

#include "ExpectFailure.h"
#include "TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A file opened for writing and emptied, as the split makes its pieces.
BlockFile CreateEmpty(const std::string& name)
{
    bool created = false;
    BlockFile file = OpenOrCreate(name, Sharing::Shared, created);
    // The cut is a separate step because opening keeps the bytes of a file that already exists.
    // The created flag is not needed here: new or old, the file ends up with length 0.
    CutFile(file, 0);
    return file;
}

}  // namespace

// Opening fails with the code of the situation.
TEST(BlockFile, OpeningFailsWithItsCode)
{
    TempFolder folder;
    MakeFolder(folder / "sub");
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(folder / "missing.bin"); }), ErrorFileNotFound);
    // A missing folder on the way has a different code from a missing file in a folder that
    // exists.
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(folder / "missing/file.bin"); }), ErrorPathNotFound);
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(folder / "sub"); }), ErrorAccessDenied);
    EXPECT_EQ(ErrorCodeOf([&] { CreateEmpty(folder / "missing/file.bin"); }), ErrorPathNotFound);
    EXPECT_EQ(ErrorCodeOf([&] { CreateEmpty(folder / "sub"); }), ErrorAccessDenied);
    // The failed openings above must not have left a file behind under the missing name.
    EXPECT_FALSE(FileExists(folder / "missing.bin"));
}

// A file that may not be written can still be read.
TEST(BlockFile, ReadOnlyFileCanBeRead)
{
    REQUIRE_SPECIAL_FILES();
    const std::string name = SpecialPath("locked/locked.bin");
    BlockFile file = OpenExisting(name);
    char buffer[16];
    // The read fills the buffer before the string is built, and its count, 6 here, becomes the
    // string's length, so no terminating zero is needed.
    EXPECT_EQ(std::string(buffer, ReadBlock(file, buffer, sizeof buffer)), "locked");
    CloseFile(file);
    EXPECT_EQ(ErrorCodeOf([&] { CreateEmpty(name); }), ErrorAccessDenied);
    EXPECT_EQ(ReadWholeFile(name), "locked");
}

// Open-or-create changes nothing until the file is truncated.
TEST(BlockFile, OpenOrCreateChangesNothing)
{
    TempFolder folder;
    const std::string name = folder / "ten.bin";
    WriteWholeFile(name, "0123456789");
    // Starts as true, so that the false expected below can come only from the call.
    bool created = true;
    BlockFile file = OpenOrCreate(name, Sharing::Shared, created);
    EXPECT_FALSE(created);
    EXPECT_EQ(FactsOf(file).length, 10);
    CloseFile(file);
    EXPECT_EQ(ReadWholeFile(name), "0123456789");

    file = OpenOrCreate(name, Sharing::Shared, created);
    CutFile(file, 0);
    CloseFile(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(SizeOf(name), 0);

    BlockFile fresh = OpenOrCreate(folder / "new.bin", Sharing::Shared, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(FactsOf(fresh).length, 0);
}

// A file held exclusively is refused to any other holder.
TEST(BlockFile, HeldFileIsRefusedToOthers)
{
    TempFolder folder;
    const std::string name = folder / "held.bin";
    WriteWholeFile(name, "held");
    bool created = false;
    BlockFile holder = OpenOrCreate(name, Sharing::Exclusive, created);
    // The expected failure carries the bare file name, although the open was given the full path.
    ExpectFailure(FileInUse("held.bin"), [&] { OpenOrCreate(name, Sharing::Exclusive, created); });
    CloseFile(holder);
    EXPECT_EQ(ReadWholeFile(name), "held");
    // Opening exclusively again succeeds, which shows that closing the first holder released the
    // file.
    BlockFile next = OpenOrCreate(name, Sharing::Exclusive, created);
    EXPECT_TRUE(next.IsOpen());
}

// A look-up tells a file's kind, its length and its identity.
TEST(BlockFile, LookUpTellsKindLengthIdentity)
{
    TempFolder folder;
    MakeFolder(folder / "sub");
    WriteWholeFile(folder / "a.bin", "abc");
    WriteWholeFile(folder / "b.bin", "abc");
    EXPECT_EQ(LookUpFile(folder / "missing.bin").kind, FileKind::Missing);
    EXPECT_EQ(LookUpFile(folder / "missing/a.bin").kind, FileKind::Missing);
    EXPECT_EQ(LookUpFile(folder / "sub").kind, FileKind::Folder);
    const FileFacts a = LookUpFile(folder / "a.bin");
    EXPECT_EQ(a.kind, FileKind::Regular);
    EXPECT_EQ(a.length, 3);
    // Both files hold "abc", so equal length and contents must not make two files count as the
    // same one.
    EXPECT_FALSE(a.identity == LookUpFile(folder / "b.bin").identity);
    BlockFile opened = OpenExisting(folder / "a.bin");
    EXPECT_TRUE(FactsOf(opened).identity == a.identity);
}

// The names beside a path are those in its folder.
TEST(BlockFile, NamesBesideListTheFolder)
{
    TempFolder folder;
    WriteWholeFile(folder / "a.001.split", "x");
    MakeFolder(folder / "sub");
    const auto namesBeside = [](const std::string& path) {
        std::vector<std::string> names;
        ForEachNameBeside(path, [&](const std::string& name) { names.push_back(name); });
        // Sorted so that the comparison does not rest on the order in which the folder hands out
        // its names.
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> expected = {".", "..", "a.001.split", "sub"};
    // The last part of the path need not exist; its folder alone decides what is listed. The "."
    // and ".." entries are passed on too, so callers must expect them.
    EXPECT_EQ(namesBeside(folder / "anything"), expected);
    EXPECT_TRUE(namesBeside(folder / "missing/a").empty());
}

TEST(BlockFile, ReadsInBlocksUntilZeroAtTheEnd)
{
    TempFolder folder;
    const std::string name = folder / "hundred.bin";
    const std::string bytes = PatternBytes(100, 1);
    WriteWholeFile(name, bytes);
    BlockFile file = OpenExisting(name);
    EXPECT_EQ(FactsOf(file).length, 100);
    char buffer[1024];
    // Asserted rather than expected, because the next check reads 100 bytes of a buffer that is
    // otherwise uninitialised. Asking for 1024 bytes yields the 100 there are, and the read after
    // that yields 0.
    ASSERT_EQ(ReadBlock(file, buffer, sizeof buffer), 100u);
    EXPECT_EQ(std::string(buffer, 100), bytes);
    EXPECT_EQ(ReadBlock(file, buffer, sizeof buffer), 0u);
    CloseFile(file);
}

// Writes append, and an empty write changes nothing.
TEST(BlockFile, WritesAppendEmptyOnesNot)
{
    TempFolder folder;
    const std::string name = folder / "out.bin";
    BlockFile file = CreateEmpty(name);
    EXPECT_EQ(WriteBlock(file, "abc", 3), 3u);
    EXPECT_EQ(WriteBlock(file, "xyz", 0), 0u);
    EXPECT_EQ(WriteBlock(file, "de", 2), 2u);
    CloseFile(file);
    EXPECT_EQ(ReadWholeFile(name), "abcde");
}

// Lengths beyond two gibibytes are exact.
TEST(BlockFile, LengthsPast2GiBAreExact)
{
    TempFolder folder;
    const std::string name = folder / "sparse.bin";
    // The lengths lie around the limits of 32 bits: the largest signed value, one more, and
    // 4294967296 + 100, which would come out as 100 if the upper half were lost.
    for (const std::int64_t length : {std::int64_t{2147483647}, std::int64_t{2147483648}, std::int64_t{4294967396}}) {
        WriteWholeFile(name, "");
        std::filesystem::resize_file(name, static_cast<std::uintmax_t>(length));
        BlockFile file = OpenExisting(name);
        EXPECT_EQ(FactsOf(file).length, length);
        CloseFile(file);
    }
}

// A full disk is reported by the system's code.
TEST(BlockFile, FullDiskHasTheSystemsCode)
{
    REQUIRE_SPECIAL_FILES();
    const std::string name = SpecialPath("full/fill.bin");
    {
        BlockFile file = CreateEmpty(name);
        CopyBlock block;
        // A single block must already be more than the special folder has room for, as the failure
        // is expected from the first write.
        EXPECT_EQ(ErrorCodeOf([&] { block.WriteTo(file, CopyBlockSize); }), ErrorDiskFull);
    }  // the failed file is closed when its owner ends
    // Removed after the scope has closed it, so that its bytes do not keep filling the disk in a
    // later run.
    EXPECT_TRUE(RemoveFile(name));
}

TEST(BlockFile, ExistenceAndDeletionNeverFail)
{
    TempFolder folder;
    MakeFolder(folder / "dir.001.split");
    WriteWholeFile(folder / "a.001.split", "x");
    EXPECT_TRUE(PieceExists(folder / "a.001.split"));
    EXPECT_FALSE(PieceExists(folder / "dir.001.split"));
    EXPECT_FALSE(PieceExists(folder / "missing/a.001.split"));
    EXPECT_FALSE(PieceExists(folder / "b.001.split"));
    // Wildcards count as plain characters: taken as patterns, this name and the next would match
    // a.001.split and wrongly report a piece.
    EXPECT_FALSE(PieceExists(folder / "a.00?.split"));
    EXPECT_FALSE(PieceExists(folder / "a.*"));

    EXPECT_FALSE(RemoveFile(folder / "b.001.split"));
    // A folder is refused with false rather than a failure, and the last check of this test
    // confirms that it is still there.
    EXPECT_FALSE(RemoveFile(folder / "dir.001.split"));
    EXPECT_TRUE(RemoveFile(folder / "a.001.split"));
    EXPECT_FALSE(FileExists(folder / "a.001.split"));
    EXPECT_TRUE(FolderExists(folder / "dir.001.split"));
}

// A name too long is refused, never cut short.
TEST(BlockFile, NameTooLongIsRefused)
{
    TempFolder folder;
    const std::string shortName = folder / "x";
    // The long name begins with the short one, so a name cut short could fall on the existing file
    // and empty it.
    const std::string longName = shortName + std::string(400, 'x');
    WriteWholeFile(shortName, "keep");
    EXPECT_NE(ErrorCodeOf([&] { CreateEmpty(longName); }), 0u);
    EXPECT_NE(ErrorCodeOf([&] { OpenExisting(longName); }), 0u);
    EXPECT_EQ(ReadWholeFile(shortName), "keep");
    // One entry in the folder means that no file was made under some shortened form of the long
    // name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}
