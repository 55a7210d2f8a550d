// The longest name on Windows: the split writes only pieces that the combine can open again.
// The full-path lookup that starts the combine takes 259 characters and no more, while the
// file calls under Wine still create a file of 260; a source of 250 characters would give
// pieces of 260 that no one could join. The longest name of a set is its check file's
// (".split.sha256" after the source's name).
#include "failures/Failures.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include "Refusals.h"
#include "TestFiles.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// A name in folder whose full path has exactly length characters.
std::string PathOfLength(const TempFolder& folder, std::size_t length)
{
    const std::string prefix = folder / "";
    return prefix + std::string(length - prefix.size(), 'n');
}

}  // namespace

// A set whose names have up to 259 characters is written and joined again.
TEST(Win32NameLength, UpTo259CharactersJoin)
{
    TempFolder folder;
    const std::string source = PathOfLength(folder, 246);
    const std::string bytes = PatternBytes(3000, 9);
    WriteWholeFile(source, bytes);
    SplitReceiver toTheEnd;
    ASSERT_TRUE(SplitFile(source, "1", toTheEnd));
    ASSERT_EQ(CheckFileName(source).size(), 259u);
    ASSERT_TRUE(FileExists(CheckFileName(source)));
    ASSERT_TRUE(FileExists(MakePieceName(source, 3)));

    DeleteFileA(source.c_str());
    Recorder recorder;
    EXPECT_EQ(CombinePieces(MakePieceName(source, 2), recorder), CombineResult::Done);
    EXPECT_EQ(ReadWholeFile(source), bytes);
    EXPECT_FALSE(FileExists(MakePieceName(source, 1)));
}

// A source whose set would have a longer name is refused before any piece.
TEST(Win32NameLength, LongerRefusedBeforeAnyPiece)
{
    const struct {
        std::size_t sourceLength;  // characters of the full path
        std::size_t bytes;         // 1 K a piece
    } cases[] = {
        {247, 3000},  // the pieces would fit, the check file would have 260 characters
        {250, 3000},  // piece 001 would have 260 characters
        {258, 1},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string source = PathOfLength(folder, c.sourceLength);
        WriteWholeFile(source, PatternBytes(c.bytes, 4));
        const auto before = FolderContents(folder.Path());
        ExpectSplitRefused(source, PieceNamesTooLong(std::string(c.sourceLength - folder.Path().size() - 1, 'n')));
        EXPECT_EQ(FolderContents(folder.Path()), before) << c.sourceLength << " characters, " << c.bytes << " bytes";
    }
}

// A short folder name is measured in its long form.
TEST(Win32NameLength, ShortFolderMeasuredLong)
{
    TempFolder folder;
    const std::string longFolder = folder / std::string(40, 'F');
    ASSERT_TRUE(CreateDirectoryA(longFolder.c_str(), nullptr));
    char shortFolder[MAX_PATH];
    ASSERT_NE(GetShortPathNameA(longFolder.c_str(), shortFolder, MAX_PATH), 0u);
    ASSERT_LT(std::string(shortFolder).size(), longFolder.size()) << "no short name to test with";

    // Short, the piece names would fit; under the long name the combine sees, they don't.
    const std::string name(250 - longFolder.size() - 1, 'n');
    const std::string source = std::string(shortFolder) + "\\" + name;
    WriteWholeFile(source, "data");
    ExpectSplitRefused(source, PieceNamesTooLong(name));
    EXPECT_EQ(FolderContents(longFolder).size(), 1u);
}
