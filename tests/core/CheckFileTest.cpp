// The check file of a split, and a combine that proves its pieces against it.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"
#include "proof/Sha256.h"

#include "ExpectFailure.h"
#include "Refusals.h"
#include "SplitSet.h"
#include "TestFiles.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

std::string Digest(const std::string& bytes)
{
    Sha256 hash;
    hash.Add(bytes.data(), bytes.size());
    return HexOf(hash.Finish());
}

}  // namespace

// The check file lists every piece's SHA-256 under the piece's name, after the facts.
TEST(CheckFile, WrittenWithEverySplit)
{
    SplitSet set;
    std::string expected = "# Tesselo check file 1\n# length 2560\n# piece length 1024\n# pieces 3\n";
    for (int ordinal : {1, 2, 3})
        expected += Digest(set.PieceBytes(ordinal)) + "  data.bin.00" + std::to_string(ordinal) + ".split\n";
    EXPECT_EQ(ReadWholeFile(set.CheckFile()), expected);
    const std::vector<std::string> names = {"data.bin.001.split", "data.bin.002.split", "data.bin.003.split",
                                            "data.bin.split.sha256"};
    EXPECT_EQ(FileNames(set.folder.Path()), names);
}

// A split that is stopped removes its check file with its pieces; an empty source gives none.
TEST(CheckFile, StoppedSplitLeavesNone)
{
    class StopAtOnce : public SplitReceiver {
        bool OnSplitProgress(const std::string&, std::int64_t, std::int64_t) override { return false; }
    } stop;
    TempFolder folder;
    WriteWholeFile(folder / "data.bin", PatternBytes(SourceLength, 1));
    WriteWholeFile(folder / "empty", "");
    EXPECT_FALSE(SplitFile(folder / "data.bin", "1", stop));
    SplitReceiver toTheEnd;
    EXPECT_TRUE(SplitFile(folder / "empty", "1", toTheEnd));
    EXPECT_EQ(FileNames(folder.Path()), (std::vector<std::string>{"data.bin", "empty"}));
}

// The set is joined and its check file goes with the last piece; what other tools write in a
// check file (CRLF, the binary marker, upper-case digits) is read too.
TEST(CheckFile, JoinedAndRemoved)
{
    const std::function<std::string(std::string)> spellings[] = {
        [](std::string text) { return text; },
        [](std::string text) {
            for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
            return text;
        },
        [](std::string text) {
            for (std::size_t at = 0; (at = text.find("  data", at)) != std::string::npos;) text[++at] = '*';
            return text;
        },
        [](std::string text) {
            for (std::size_t line = text.find("\n# pieces") + 1; (line = text.find('\n', line)) != std::string::npos;)
                for (std::size_t at = ++line; at < line + 64 && at < text.size(); ++at)
                    text[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
            return text;
        },
    };
    for (const auto& spelling : spellings) {
        SplitSet set;
        const std::string respelt = spelling(ReadWholeFile(set.CheckFile()));
        WriteWholeFile(set.CheckFile(), respelt);
        SCOPED_TRACE(respelt);
        Recorder recorder;
        ExpectJoinedWhole(set, recorder);
    }
}

// A check file that is none, or that of a split that did not finish, is refused before any file
// is touched.
TEST(CheckFile, RefusedBeforeAnyFileIsTouched)
{
    const Exception unreadable = CheckFileUnreadable("data.bin.split.sha256");
    const struct {
        const char* what;
        std::function<void(const SplitSet& set)> change;
        Exception expected;
    } cases[] = {
        {"an empty check file", [](const SplitSet& set) { WriteWholeFile(set.CheckFile(), ""); }, unreadable},
        {"a check file cut in a line",
         [](const SplitSet& set) {
             const std::string text = ReadWholeFile(set.CheckFile());
             WriteWholeFile(set.CheckFile(), text.substr(0, text.size() - 30));
         },
         unreadable},
        {"a check file cut after a line",
         [](const SplitSet& set) {
             const std::string text = ReadWholeFile(set.CheckFile());
             WriteWholeFile(set.CheckFile(), text.substr(0, text.rfind('\n', text.size() - 2) + 1));
         },
         unreadable},
        {"binary bytes", [](const SplitSet& set) { WriteWholeFile(set.CheckFile(), PatternBytes(300, 3)); },
         unreadable},
        {"another set's check file",
         [](const SplitSet& set) {
             std::string text = ReadWholeFile(set.CheckFile());
             for (std::size_t at = 0; (at = text.find("data.bin.", at)) != std::string::npos;)
                 text.replace(at, 8, "other");
             WriteWholeFile(set.CheckFile(), text);
         },
         unreadable},
        {"a digest that is not hex",
         [](const SplitSet& set) {
             std::string text = ReadWholeFile(set.CheckFile());
             text[text.find("  data.bin.002") - 1] = 'g';
             WriteWholeFile(set.CheckFile(), text);
         },
         unreadable},
        {"facts that disagree",
         [](const SplitSet& set) {
             std::string text = ReadWholeFile(set.CheckFile());
             text.replace(text.find("pieces 3"), 8, "pieces 4");
             WriteWholeFile(set.CheckFile(), text);
         },
         unreadable},
        {"another program's format",
         [](const SplitSet& set) {
             WriteWholeFile(set.CheckFile(), Digest(set.PieceBytes(1)) + "  data.bin.001.split\n");
         },
         unreadable},
        {"the facts alone: a split that did not finish",
         [](const SplitSet& set) {
             const std::string text = ReadWholeFile(set.CheckFile());
             WriteWholeFile(set.CheckFile(), text.substr(0, text.find("# pieces 3\n") + 11));
         },
         SplitUnfinished("data.bin")},
    };
    for (const auto& c : cases) {
        SplitSet set;
        c.change(set);
        SCOPED_TRACE(c.what);
        ExpectRefusedUntouched(set.folder.Path(), set.Piece(1), c.expected);
    }
}

// A piece whose bytes are not those it was split into stops the join before it is deleted: the
// output holds the pieces proven before it, that piece and the later ones stay, and once a good
// copy of it is back, combining again finishes the join.
TEST(CheckFile, DamagedPieceStopsTheJoin)
{
    const struct {
        const char* what;
        std::int32_t damaged;
        std::function<std::string(const std::string& bytes)> damage;
    } cases[] = {
        {"a byte changed in the first piece", 1, [](std::string bytes) { return bytes[0] ^= 1, bytes; }},
        {"a byte changed in the middle piece", 2, [](std::string bytes) { return bytes[700] ^= 0x80, bytes; }},
        {"a byte changed in the last piece", 3, [](std::string bytes) { return bytes[511] ^= 1, bytes; }},
        {"a piece of another file", 2, [](const std::string& bytes) { return PatternBytes(bytes.size(), 99); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SplitSet set;
        const std::string good = ReadWholeFile(set.Piece(c.damaged));
        const std::string bad = c.damage(good);
        WriteWholeFile(set.Piece(c.damaged), bad);
        const std::string checkFile = ReadWholeFile(set.CheckFile());
        Recorder recorder;
        ExpectFailure(PieceDamaged("data.bin.00" + std::to_string(c.damaged) + ".split"),
                      [&] { CombinePieces(set.Piece(1), recorder); });
        if (c.damaged == 1) EXPECT_FALSE(FileExists(JoinPartName(set.base)));
        else EXPECT_EQ(ReadWholeFile(JoinPartName(set.base)), set.source.substr(0, (c.damaged - 1) * 1024));
        for (std::int32_t ordinal = 1; ordinal <= 3; ++ordinal) {
            if (ordinal < c.damaged) {
                EXPECT_FALSE(FileExists(set.Piece(ordinal)));
            } else if (ordinal > c.damaged) {
                EXPECT_EQ(ReadWholeFile(set.Piece(ordinal)), set.PieceBytes(ordinal));
            }
        }
        EXPECT_EQ(ReadWholeFile(set.Piece(c.damaged)), bad);
        EXPECT_EQ(ReadWholeFile(set.CheckFile()), checkFile);

        WriteWholeFile(set.Piece(c.damaged), good);
        Recorder again;
        ExpectJoinedWhole(set, again);
    }
}

// The check file is written under a name the split creates: a file already under the first
// name it tries (a user's own, a second name of a file elsewhere) is neither opened nor
// replaced, and the set comes out whole beside it.
TEST(CheckFile, WrittenUnderANameOfItsOwn)
{
    const struct {
        const char* what;
        std::function<void(const TempFolder& folder)> plant;
    } cases[] = {
        {"a user's file", [](const TempFolder& folder) { WriteWholeFile(folder / "data.bin.split.new", "mine\n"); }},
        {"a second name of a file elsewhere",
         [](const TempFolder& folder) {
             MakeFolder(folder / "elsewhere");
             WriteWholeFile(folder / "elsewhere/victim.txt", "victim\n");
             MakeHardLink(folder / "elsewhere/victim.txt", folder / "data.bin.split.new");
         }},
        {"a folder", [](const TempFolder& folder) { MakeFolder(folder / "data.bin.split.new"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string source = PatternBytes(SourceLength, 5);
        WriteWholeFile(folder / "data.bin", source);
        c.plant(folder);
        std::map<std::string, std::string> expected = FolderSnapshot(folder.Path());
        Answering no(false);
        ASSERT_TRUE(SplitFile(folder / "data.bin", "1", no));
        EXPECT_TRUE(no.asked.empty());
        const std::map<std::string, std::string> after = FolderSnapshot(folder.Path());
        for (const auto& [name, contents] : expected) EXPECT_EQ(after.at(name), contents) << name;
        std::vector<std::string> names = FileNames(folder.Path());
        const std::vector<std::string> made = {"data.bin.001.split", "data.bin.002.split", "data.bin.003.split",
                                               "data.bin.split.sha256"};
        for (const std::string& name : made) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
        EXPECT_EQ(names.size(), expected.size() + made.size());
        EXPECT_NE(ReadWholeFile(folder / "data.bin.split.sha256").find("  data.bin.003.split\n"), std::string::npos);
        RemoveFile(folder / "data.bin");
        Recorder recorder;
        CombinePieces(folder / "data.bin.001.split", recorder);
        EXPECT_EQ(ReadWholeFile(folder / "data.bin"), source);
    }
}

// A file under the check file's name is replaced only when it is a check file of the set the
// split replaces; anything else is refused before a question is asked or a file touched.
TEST(CheckFile, ForeignCheckFileRefused)
{
    const std::string name = "data.bin.split.sha256";
    const struct {
        const char* what;
        bool earlierSet;
        std::function<void(const std::string& checkFile)> plant;
        Exception expected;
    } cases[] = {
        {"a user's notes, no pieces", false, [](const std::string& checkFile) { WriteWholeFile(checkFile, "notes\n"); },
         NotACheckFile(name, "data.bin")},
        {"a user's notes beside an earlier set", true,
         [](const std::string& checkFile) { WriteWholeFile(checkFile, "notes\n"); }, NotACheckFile(name, "data.bin")},
        {"sha256sum's lines alone", true,
         [](const std::string& checkFile) {
             WriteWholeFile(checkFile, std::string(64, '0') + "  data.bin.001.split\n");
         },
         NotACheckFile(name, "data.bin")},
        {"a folder", false, [](const std::string& checkFile) { MakeFolder(checkFile); }, NotARegularFile(name)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        WriteWholeFile(folder / "data.bin", PatternBytes(SourceLength, 5));
        if (c.earlierSet) {
            for (const char* piece : {"data.bin.001.split", "data.bin.002.split"})
                WriteWholeFile(folder / piece, "old");
        }
        c.plant(folder / name);
        const std::map<std::string, std::string> before = FolderSnapshot(folder.Path());
        Answering yes(true);
        ExpectFailure(c.expected, [&] { SplitFile(folder / "data.bin", "1", yes); });
        EXPECT_TRUE(yes.asked.empty());
        EXPECT_EQ(FolderSnapshot(folder.Path()), before);
    }
}

// A check file of the set, finished or left unfinished by a split that was killed, is the
// split's own: it is replaced, with the pieces beside it after the question.
TEST(CheckFile, OwnCheckFileReplaced)
{
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "unfinished");
        SplitSet set;
        const std::string source = set.source;
        std::string text = ReadWholeFile(set.CheckFile());
        if (!finished) text = text.substr(0, text.find("# pieces 3\n") + 11);
        WriteWholeFile(set.CheckFile(), text);
        if (!finished) {
            for (const std::int32_t ordinal : {1, 2, 3}) RemoveFile(set.Piece(ordinal));
        }
        WriteWholeFile(set.base, source + "more");
        Answering yes(true);
        ASSERT_TRUE(SplitFile(set.base, "1", yes));
        EXPECT_EQ(yes.asked, finished ? std::vector<std::string>{"data.bin.001.split to data.bin.003.split"}
                                      : std::vector<std::string>{});
        EXPECT_NE(ReadWholeFile(set.CheckFile()).find("# length 2564\n"), std::string::npos);
        EXPECT_EQ(FileNames(set.folder.Path()),
                  (std::vector<std::string>{"data.bin", "data.bin.001.split", "data.bin.002.split",
                                            "data.bin.003.split", "data.bin.split.sha256"}));
    }
}
