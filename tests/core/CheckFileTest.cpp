// The check file of a split, and a combine that proves its pieces against it and finishes a
// join that stopped.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"
#include "proof/Sha256.h"

#include "Refusals.h"
#include "TestFiles.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>

namespace {

// 2.5 K cut at 1 K: pieces of 1024, 1024 and 512 bytes.
constexpr std::size_t SourceLength = 2560;

struct SplitSet {
    TempFolder folder;
    std::string base = folder / "data.bin";
    std::string source = PatternBytes(SourceLength, 7);

    SplitSet()
    {
        WriteWholeFile(base, source);
        SplitReceiver toTheEnd;
        EXPECT_TRUE(SplitFile(base, "1", toTheEnd));
        // The source is gone, as after it has travelled; its pieces are to be joined.
        RemoveFile(base);
    }
    std::string Piece(std::int32_t ordinal) const { return MakePieceName(base, ordinal); }
    std::string PieceBytes(std::int32_t ordinal) const { return source.substr((ordinal - 1) * 1024, 1024); }
    std::string CheckFile() const { return CheckFileName(base); }
};

std::string Digest(const std::string& bytes)
{
    Sha256 hash;
    hash.Add(bytes.data(), bytes.size());
    return HexOf(hash.Finish());
}

// A combine of the set that is to end with the source whole, every piece and the check file gone.
void ExpectJoinedWhole(const SplitSet& set, Recorder& recorder)
{
    EXPECT_EQ(CombinePieces(set.Piece(3), recorder), CombineResult::Done);
    EXPECT_EQ(ReadWholeFile(set.base), set.source);
    EXPECT_EQ(FileNames(set.folder.Path()), std::vector<std::string>{"data.bin"});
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

// A set that does not agree with its check file, or a check file that is none, is refused
// before any file is touched.
TEST(CheckFile, RefusedBeforeAnyFileIsTouched)
{
    const std::string unreadable =
        "data.bin.split.sha256 cannot be read as the check file of these pieces: remove it to join them without "
        "checking";
    const struct {
        const char* what;
        std::function<void(const SplitSet& set)> change;
        std::string message;
    } cases[] = {
        {"the last piece missing", [](const SplitSet& set) { RemoveFile(set.Piece(3)); },
         "The set is incomplete: data.bin.003.split is missing"},
        {"a middle piece missing", [](const SplitSet& set) { RemoveFile(set.Piece(2)); },
         "The set is incomplete: data.bin.002.split is missing"},
        {"a piece it does not list", [](const SplitSet& set) { WriteWholeFile(set.Piece(4), "more"); },
         "data.bin.004.split is not one of the pieces that data.bin.split.sha256 lists"},
        {"a shorter last piece", [](const SplitSet& set) { WriteWholeFile(set.Piece(3), std::string(511, 'x')); },
         "data.bin.003.split is not as long as it was when the file was split"},
        {"a longer middle piece", [](const SplitSet& set) { WriteWholeFile(set.Piece(2), std::string(1025, 'x')); },
         "data.bin.002.split is not as long as it was when the file was split"},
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
         "The split of data.bin did not finish: split it again"},
    };
    for (const auto& c : cases) {
        SplitSet set;
        c.change(set);
        SCOPED_TRACE(c.what);
        ExpectRefusedUntouched(set.folder.Path(), set.Piece(1), c.message);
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
        try {
            CombinePieces(set.Piece(1), recorder);
            ADD_FAILURE() << "joined";
        } catch (const Exception& failure) {
            EXPECT_EQ(failure.Message(), "data.bin.00" + std::to_string(c.damaged) +
                                             ".split is damaged: its contents are not those it had when the file "
                                             "was split");
        }
        if (c.damaged == 1) EXPECT_FALSE(FileExists(set.base));
        else EXPECT_EQ(ReadWholeFile(set.base), set.source.substr(0, (c.damaged - 1) * 1024));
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

// A join that stopped anywhere is finished by combining any remaining piece again, once the user
// says Yes; No leaves every file as it was.
TEST(CheckFile, StoppedJoinIsFinished)
{
    // The state a stop leaves, built on the disk: the output holds `output`, pieces from
    // `remaining` on are still there.
    const struct {
        const char* what;
        std::size_t output;
        std::int32_t remaining;
        bool withCheckFile;
        std::int32_t joined;  // what the question says is in the output already
    } cases[] = {
        {"stopped between pieces", 1024, 2, true, 1},
        {"killed in the middle of a piece", 1024 + 300, 2, true, 1},
        {"killed after a flush, before the delete", 2048, 2, true, 2},
        {"killed after the last piece, before the check file went", 2560, 4, true, 3},
        {"stopped, its check file removed since", 1024, 2, false, 1},
        {"killed in a piece, without a check file", 1024 + 300, 2, false, 1},
        {"killed before a delete, without a check file", 2048, 2, false, 2},
        {"only the last piece left, without a check file", 2048, 3, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool yes : {false, true}) {
            SplitSet set;
            WriteWholeFile(set.base, set.source.substr(0, c.output));
            for (std::int32_t ordinal = 1; ordinal < c.remaining; ++ordinal) RemoveFile(set.Piece(ordinal));
            if (!c.withCheckFile) RemoveFile(set.CheckFile());
            const auto before = FolderContents(set.folder.Path());
            Recorder recorder;
            recorder.continueJoin = yes;
            const std::string question = "continue " + set.base + " " + std::to_string(c.joined) + " of 3";
            if (!yes) {
                EXPECT_EQ(CombinePieces(set.Piece(3), recorder), CombineResult::Declined);
                EXPECT_EQ(FolderContents(set.folder.Path()), before);
                EXPECT_EQ(recorder.events, (std::vector<std::string>{"start " + set.base, question}));
                continue;
            }
            ExpectJoinedWhole(set, recorder);
            EXPECT_EQ(recorder.events[1], question);
            EXPECT_EQ(recorder.events[2], "count 3");
        }
    }
}

// A file under the base path that is not the start of the set's own join is never extended.
TEST(CheckFile, ForeignOutputIsNotContinued)
{
    const struct {
        const char* what;
        std::string output;
        bool withCheckFile;
        std::string message;
    } cases[] = {
        {"another file of a whole piece's length", PatternBytes(1024, 5), true,
         "The set is incomplete: data.bin.001.split is missing, and data.bin does not hold it"},
        {"shorter than the pieces gone", PatternBytes(1000, 7), false,
         "The set is incomplete: data.bin.001.split is missing, and data.bin does not hold it"},
        {"torn bytes that are not the next piece's", PatternBytes(1024, 7).substr(0, 1024) + "torn", false,
         "The set is incomplete: data.bin.001.split is missing, and data.bin does not hold it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SplitSet set;
        WriteWholeFile(set.base, c.output);
        RemoveFile(set.Piece(1));
        if (!c.withCheckFile) RemoveFile(set.CheckFile());
        ExpectRefusedUntouched(set.folder.Path(), set.Piece(2), c.message);
    }
    // Only the last piece left, without a check file, and an output that could hold one piece
    // before it or two: which is unknowable, so nothing is done.
    TempFolder folder;
    const std::string base = folder / "zeros";
    WriteWholeFile(base, std::string(2048, '\0'));
    WriteWholeFile(MakePieceName(base, 2), std::string(1024, '\0'));
    ExpectRefusedUntouched(folder.Path(), MakePieceName(base, 2),
                           "The set is incomplete: zeros.001.split is missing, and zeros does not hold it");
}
