// The longest name on POSIX systems: a file name takes at most NAME_MAX bytes. The longest name
// a split writes is its check file's (".split.sha256" after the source's name) until piece
// 1,000,000; a source whose check file could not be named is refused before anything is written,
// rather than leaving pieces that no check file proves.
#include "failures/Failures.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include "Refusals.h"
#include "TestFiles.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>

// A source is refused before any piece when a name of its set would be too long.
TEST(PosixNameLength, TooLongRefusedBeforeAnyPiece)
{
    const std::size_t longest = NAME_MAX - std::strlen(CheckFileExtension);
    const struct {
        std::size_t nameLength;
        bool refused;
    } cases[] = {
        {longest, false},
        {longest + 1, true},
        {NAME_MAX - PieceSuffixLength, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string name(c.nameLength, 'n');
        const std::string source = folder / name;
        WriteWholeFile(source, PatternBytes(3 * 1024, 2));
        const auto before = FolderContents(folder.Path());
        if (c.refused) {
            ExpectSplitRefused(source, PieceNamesTooLong(name));
            EXPECT_EQ(FolderContents(folder.Path()), before) << c.nameLength;
        } else {
            SplitReceiver toTheEnd;
            EXPECT_TRUE(SplitFile(source, "1", toTheEnd));
            EXPECT_EQ(ListPieces(source).size(), 3u);
            EXPECT_TRUE(FileExists(CheckFileName(source)));
        }
    }
}
