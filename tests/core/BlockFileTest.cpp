#include "pieces/BlockFile.h"
#include "pieces/CopyBlock.h"
#include "startup/Failures.h"

#include "TestFiles.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The code of the EInOutError the call raises, or 0 when it raises none.
std::uint32_t ErrorCodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EInOutError& failure) {
        return failure.ErrorCode();
    }
    return 0;
}

}  // namespace

TEST(BlockFile, OpeningFailsWithTheCodeOfTheSituation)
{
    TempFolder folder;
    MakeFolder(folder / "sub");
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(folder / "missing.bin"); }), 2u);
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(folder / "missing/file.bin"); }), 3u);
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(folder / "sub"); }), 5u);
    EXPECT_EQ(ErrorCodeOf([&] { CreateOrTruncate(folder / "missing/file.bin"); }), 3u);
    EXPECT_EQ(ErrorCodeOf([&] { CreateOrTruncate(folder / "sub"); }), 5u);
    EXPECT_FALSE(FileExists(folder / "missing.bin"));
}

TEST(BlockFile, AFileThatMayNotBeWrittenIsRefused)
{
    REQUIRE_SPECIAL_FILES();
    const std::string name = SpecialPath("locked/locked.bin");
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(name); }), 5u);
    EXPECT_EQ(ErrorCodeOf([&] { CreateOrTruncate(name); }), 5u);
    EXPECT_EQ(ReadWholeFile(name), "locked");
}

TEST(BlockFile, CreateOrTruncateEmptiesAnExistingFileAtOnce)
{
    TempFolder folder;
    const std::string name = folder / "ten.bin";
    WriteWholeFile(name, "0123456789");
    BlockFile file = CreateOrTruncate(name);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(FileLength(file), 0);
    CloseFile(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(SizeOf(name), 0);
}

TEST(BlockFile, ReadsInBlocksUntilZeroAtTheEnd)
{
    TempFolder folder;
    const std::string name = folder / "hundred.bin";
    const std::string bytes = PatternBytes(100, 1);
    WriteWholeFile(name, bytes);
    BlockFile file = OpenExisting(name);
    EXPECT_EQ(FileLength(file), 100);
    char buffer[1024];
    ASSERT_EQ(ReadBlock(file, buffer, sizeof buffer), 100u);
    EXPECT_EQ(std::string(buffer, 100), bytes);
    EXPECT_EQ(ReadBlock(file, buffer, sizeof buffer), 0u);
    CloseFile(file);
}

TEST(BlockFile, WritesAppendAndAnEmptyWriteChangesNothing)
{
    TempFolder folder;
    const std::string name = folder / "out.bin";
    BlockFile file = CreateOrTruncate(name);
    EXPECT_EQ(WriteBlock(file, "abc", 3), 3u);
    EXPECT_EQ(WriteBlock(file, "xyz", 0), 0u);
    EXPECT_EQ(WriteBlock(file, "de", 2), 2u);
    CloseFile(file);
    EXPECT_EQ(ReadWholeFile(name), "abcde");
}

TEST(BlockFile, LengthsBeyondTwoGibibytesAreExact)
{
    TempFolder folder;
    const std::string name = folder / "sparse.bin";
    for (const std::int64_t length : {std::int64_t{2147483647}, std::int64_t{2147483648}, std::int64_t{4294967396}}) {
        WriteWholeFile(name, "");
        std::filesystem::resize_file(name, static_cast<std::uintmax_t>(length));
        BlockFile file = OpenExisting(name);
        EXPECT_EQ(FileLength(file), length);
        CloseFile(file);
    }
}

TEST(BlockFile, AFullDiskIsReportedByTheSystemsCode)
{
    REQUIRE_SPECIAL_FILES();
    const std::string name = SpecialPath("full/fill.bin");
    {
        BlockFile file = CreateOrTruncate(name);
        CopyBlock block;
        EXPECT_EQ(ErrorCodeOf([&] { block.WriteTo(file, CopyBlockSize); }), 112u);
    }  // the failed file is closed when its owner ends
    EXPECT_TRUE(DeletePiece(name));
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
    EXPECT_FALSE(PieceExists(folder / "a.00?.split"));
    EXPECT_FALSE(PieceExists(folder / "a.*"));

    EXPECT_FALSE(DeletePiece(folder / "b.001.split"));
    EXPECT_FALSE(DeletePiece(folder / "dir.001.split"));
    EXPECT_TRUE(DeletePiece(folder / "a.001.split"));
    EXPECT_FALSE(FileExists(folder / "a.001.split"));
    EXPECT_TRUE(FolderExists(folder / "dir.001.split"));
}

TEST(BlockFile, ANameTooLongIsRefusedNeverCutShort)
{
    TempFolder folder;
    const std::string shortName = folder / "x";
    const std::string longName = shortName + std::string(400, 'x');
    WriteWholeFile(shortName, "keep");
    EXPECT_NE(ErrorCodeOf([&] { CreateOrTruncate(longName); }), 0u);
    EXPECT_NE(ErrorCodeOf([&] { OpenExisting(longName); }), 0u);
    EXPECT_EQ(ReadWholeFile(shortName), "keep");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}
