// The longest name on POSIX systems: a file name takes at most NAME_MAX bytes. Piece 1000 has
// a name one byte longer than piece 999, so a source whose name is 10 bytes short of the limit
// would be cut into 999 pieces before the split found that it could not name the next one,
// leaving a set that joins without complaint into a shorter file.
#include "pieces/PieceSet.h"
#include "pieces/SplitFile.h"

#include "Refusals.h"
#include "TestFiles.h"

#include <climits>
#include <gtest/gtest.h>

// A source is refused before any piece when its last piece name would be too long.
TEST(PosixNameLength, TooLongRefusedBeforeAnyPiece)
{
    const std::string name(NAME_MAX - 10, 'n');
    const struct {
        std::size_t bytes;  // 1 K a piece
        bool refused;
    } cases[] = {
        {999 * 1024, false},
        {999 * 1024 + 1, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string source = folder / name;
        WriteWholeFile(source, PatternBytes(c.bytes, 2));
        const auto before = FolderContents(folder.Path());
        if (c.refused) {
            ExpectSplitRefused(source, "The pieces of " + name +
                                           " would have names too long to be opened: move the file to a folder with "
                                           "a shorter path, or give it a shorter name");
            EXPECT_EQ(FolderContents(folder.Path()), before) << c.bytes;
        } else {
            SplitReceiver toTheEnd;
            EXPECT_TRUE(SplitFile(source, "1", toTheEnd));
            EXPECT_EQ(ListPieces(source).size(), 999u);
        }
    }
}
