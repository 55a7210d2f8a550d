// The set proves itself, worked through the real program: the split writes the check file and
// asks before it replaces an earlier set; the combine stops at a damaged piece with nothing lost,
// and combining again, once a good copy is back, asks and finishes the join.
#include "Driver.h"

#include "dialogs/Combine.h"
#include "dialogs/frmTesselo.h"
#include "failures/Failures.h"
#include "proof/Sha256.h"

#include <gtest/gtest.h>

namespace {

std::string Digest(const std::string& bytes)
{
    Sha256 hash;
    hash.Add(bytes.data(), bytes.size());
    return HexOf(hash.Finish());
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// Answers the run's message box with a click on the button, once it shows this text.
void Answer(TesseloRun& run, const std::string& text, int button)
{
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box) << "no box: " << text;
    EXPECT_EQ(MessageText(box), text);
    Click(GetDlgItem(box, button));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << "the box is still up";
}

}  // namespace

TEST(Integrity, CheckFileDamageAndContinuing)
{
    ForgetMaxSize();
    TempFolder folder;
    const std::string source = folder / "report.doc";
    const std::string bytes = PatternBytes(2560, 21);
    WriteWholeFile(source, bytes);
    const std::string piece1 = folder / "report.doc.001.split", piece2 = folder / "report.doc.002.split",
                      piece3 = folder / "report.doc.003.split", checkFile = folder / "report.doc.split.sha256";

    // The split writes the pieces and, beside them, their check file.
    {
        TesseloRun run("/Split " + Quoted(source));
        HWND dialog = run.WaitForDialog("Tesselo - report.doc");
        ASSERT_TRUE(dialog);
        HWND field = DialogItem(dialog, SplitSizeRows::txtMaxSize);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; }));
        Type(field, "1");
        PressKey(field, VK_RETURN);
        ASSERT_TRUE(run.WaitForExit());
    }
    std::string expected = "# Tesselo check file 1\n# length 2560\n# piece length 1024\n# pieces 3\n";
    for (int ordinal : {1, 2, 3})
        expected += Digest(bytes.substr((ordinal - 1) * 1024, 1024)) + "  report.doc.00" + std::to_string(ordinal) +
                    ".split\n";
    EXPECT_EQ(ReadWholeFile(checkFile), expected);

    // A second split finds that set and keeps it on No.
    const auto split = FolderContents(folder.Path());
    {
        TesseloRun run("/Split " + Quoted(source));
        HWND dialog = run.WaitForDialog("Tesselo - report.doc");
        ASSERT_TRUE(dialog);
        HWND field = DialogItem(dialog, SplitSizeRows::txtMaxSize);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; }));
        PressKey(field, VK_RETURN);
        Answer(run, "report.doc.001.split to report.doc.003.split already exist. Replace them with the new pieces?",
               IDNO);
        // Nothing was split: the dialog is still up, and Esc cancels it.
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; }));
        PressKey(field, VK_ESCAPE);
        ASSERT_TRUE(run.WaitForExit());
    }
    EXPECT_EQ(Changes(split, FolderContents(folder.Path())), "");

    // The set travels without its source, and a byte of piece 2 changes on the way.
    DeleteFileA(source.c_str());
    const std::string good = ReadWholeFile(piece2);
    std::string bad = good;
    bad[512] ^= 0x10;
    WriteWholeFile(piece2, bad);
    {
        TesseloRun run("/Combine " + Quoted(piece1));
        Answer(run, FailureBoxText(PieceDamaged("report.doc.002.split").Message()), IDOK);
        HWND dialog = run.WaitForDialog("Combine");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Text(DialogItem(dialog, CombineRows::lblCombine)), "Combining : " + source + "\r\nFailed.");
        Click(DialogItem(dialog, CombineRows::cmdOK));
        ASSERT_TRUE(run.WaitForExit());
    }
    EXPECT_EQ(Changes({{"report.doc.002.split", bad},
                       {"report.doc.003.split", bytes.substr(2048)},
                       {"report.doc.split.part", bytes.substr(0, 1024)},
                       {"report.doc.split.sha256", expected}},
                      FolderContents(folder.Path())),
              "");

    // A good copy of piece 2 is back: combining any piece asks, and Yes finishes the join.
    WriteWholeFile(piece2, good);
    {
        TesseloRun run("/Combine " + Quoted(piece3));
        Answer(run, "report.doc.split.part holds piece 1 of 3. Continue the join with the rest?", IDYES);
        HWND dialog = run.WaitForDialog("Combine");
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(WaitUntil([&] {
            return Text(DialogItem(dialog, CombineRows::lblCombine)).find("Done.") != std::string::npos;
        })) << Text(DialogItem(dialog, CombineRows::lblCombine));
        Click(DialogItem(dialog, CombineRows::cmdOK));
        ASSERT_TRUE(run.WaitForExit());
    }
    EXPECT_EQ(Changes({{"report.doc", bytes}}, FolderContents(folder.Path())), "");
    ForgetMaxSize();
}
