/*
 * Puts a freshly split set on the disk for tests to start from, and checks that combining it gives
 * back the source and leaves no other file.
 */
#include "SplitSet.h"

#include "files/BlockFile.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include <gtest/gtest.h>

SplitSet::SplitSet()
{
    WriteWholeFile(base, source);
    SplitReceiver toTheEnd;
    // EXPECT and not ASSERT, as gtest's ASSERT macros do not compile in a constructor.
    EXPECT_TRUE(SplitFile(base, "1", toTheEnd));
    // The source is gone, as after it has travelled; its pieces are to be joined.
    RemoveFile(base);
}

std::string SplitSet::Piece(std::int32_t ordinal) const
{
    return MakePieceName(base, ordinal);
}

std::string SplitSet::CheckFile() const
{
    return CheckFileName(base);
}

void ExpectJoinedWhole(const SplitSet& set, Recorder& recorder)
{
    EXPECT_EQ(CombinePieces(set.Piece(3), recorder), CombineResult::Done);
    EXPECT_EQ(ReadWholeFile(set.base), set.source);
    EXPECT_EQ(FileNames(set.folder.Path()), std::vector<std::string>{"data.bin"});
}
