#include "names/PieceSet.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

// The ordinal has at least three digits and is never cut.
TEST(MakePieceName, ThreeDigitsOrMore)
{
    const struct {
        std::int32_t ordinal;
        const char* name;
    } cases[] = {
        {1, "report.doc.001.split"},         {10, "report.doc.010.split"},
        {42, "report.doc.042.split"},        {100, "report.doc.100.split"},
        {999, "report.doc.999.split"},       {1000, "report.doc.1000.split"},
        {123456, "report.doc.123456.split"}, {2147483647, "report.doc.2147483647.split"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakePieceName("report.doc", c.ordinal), c.name);
    EXPECT_EQ(MakePieceName("C:\\Data\\Report.DOC", 2), "C:\\Data\\Report.DOC.002.split");
}

// The base of a piece comes from its own name, whatever the number of digits; a name that the
// split never forms has none.
TEST(BaseOfPiece, FromTheRealNameOnly)
{
    for (const std::int32_t ordinal : {1, 7, 999, 1000, 1050, 20000, 123456, 2147483647}) {
        SCOPED_TRACE(ordinal);
        EXPECT_EQ(BaseOfPiece(MakePieceName("/d/report.doc", ordinal)), "/d/report.doc");
    }
    EXPECT_EQ(BaseOfPiece("report.doc.001.split"), "report.doc");
    EXPECT_EQ(BaseOfPiece("a.b.002.split.005.split"), "a.b.002.split");
    EXPECT_EQ(BaseOfPiece("C:\\Data\\Report.DOC.002.split"), "C:\\Data\\Report.DOC");
    for (const char* name : {"g.001.SPLIT",
                             "g.001.Split",
                             "g.01.split",
                             "g.1.split",
                             "g.0001.split",
                             "g.000.split",
                             "g.0000.split",
                             "g.01000.split",
                             "g.2147483648.split",
                             "g.99999999999.split",
                             "g001.split",
                             "g.0a1.split",
                             "g..split",
                             "g.split",
                             ".split",
                             "001.split",
                             "/d/.001.split",
                             "g.001.split.txt",
                             "g.001.split ",
                             "",
                             "report.doc"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(BaseOfPiece(name), "");
    }
}

// The folder is read: every piece there is found, beyond any gap, in order, once each; a folder
// named like a piece is none, and a missing folder holds nothing.
TEST(PieceOrdinalsThere, FindsEveryPieceInOrderOnce)
{
    TempFolder folder;
    const std::string base = folder / "data.bin";
    EXPECT_TRUE(PieceOrdinalsThere(base).empty());

    for (int ordinal : {12, 2, 4, 1}) WriteWholeFile(MakePieceName(base, ordinal), "x");
    MakeFolder(MakePieceName(base, 3));
    WriteWholeFile(folder / "data.bin.02.split", "x");   // no name the split gives, but ordinal 2
    WriteWholeFile(folder / "atad.bin.006.split", "x");  // another set, as long a name
    const std::vector<std::int32_t> expected = {1, 2, 4, 12};
    EXPECT_EQ(PieceOrdinalsThere(base), expected);
    EXPECT_TRUE(PieceOrdinalsThere(folder / "missing/data.bin").empty());
}

TEST(PieceOrdinalsThere, GoesOnPast999WithLongerNames)
{
    TempFolder folder;
    const std::string base = folder / "d";
    for (int ordinal = 1; ordinal <= 1001; ++ordinal) WriteWholeFile(MakePieceName(base, ordinal), "");
    const std::vector<std::int32_t> ordinals = PieceOrdinalsThere(base);
    ASSERT_EQ(ordinals.size(), 1001u);
    EXPECT_EQ(ordinals.front(), 1);
    EXPECT_EQ(ordinals.back(), 1001);
    EXPECT_EQ(MakePieceName(base, 1001), folder / "d.1001.split");
}
