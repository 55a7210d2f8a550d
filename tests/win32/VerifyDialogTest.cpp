// The verify dialog of "/Verify PIECE|CHECKFILE", worked through its window: what it finds of a
// whole set, a damaged and a missing piece, Esc while it reads and once it has ended; no file
// is changed but by a rebuild of lost pieces from recovery files, offered at the end.
#include "Driver.h"
#include "RecoverableSet.h"

#include "dialogs/Verify.h"
#include "failures/Notices.h"
#include "jobs/SplitFile.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr const char* VerifyCaption = "Verify";

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// A set as the split cuts it: pieces of sizeK K and the check file; the source gone.
void CutSet(const std::string& base, std::size_t length, const char* sizeK)
{
    WriteWholeFile(base, PatternBytes(length, 11));
    SplitReceiver toTheEnd;
    ASSERT_TRUE(SplitFile(base, sizeK, toTheEnd));
    std::remove(base.c_str());
}

std::string Label(HWND dialog)
{
    return Text(DialogItem(dialog, VerifyRows::lblVerify));
}

bool Ended(HWND dialog)
{
    return IsWindowEnabled(DialogItem(dialog, VerifyRows::cmdAbout)) != FALSE;
}

struct VerifiedSet {
    const char* name;
    void (*change)(const std::string& base);
    const char* started;  // the file named on the command line
    const char* said;
    WORD closeKey;
};
void PrintTo(const VerifiedSet& c, std::ostream* out)
{
    *out << c.name;
}

class VerifyDialog : public ::testing::TestWithParam<VerifiedSet> {
protected:
    TempFolder folder;
    const std::string base = folder / "report.doc";
};

// The label tells what the verify found, the bar is full, OK has the focus, Enter or Esc ends
// the run, and the folder is as it was byte for byte.
TEST_P(VerifyDialog, EndsWithWhatItFound)
{
    CutSet(base, 2500, "1");
    GetParam().change(base);
    const auto before = FolderContents(folder.Path());

    TesseloRun run("/Verify " + Quoted(base + GetParam().started));
    HWND dialog = run.WaitForDialog(VerifyCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return Ended(dialog); })) << "the label reads " << Label(dialog);
    EXPECT_TRUE(run.MessageBoxes().empty());
    EXPECT_EQ(Label(dialog), GetParam().said);
    HWND bar = DialogItem(dialog, VerifyRows::pgbVerify);
    EXPECT_EQ(ProgressPosition(bar), ProgressMax(bar));
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, VerifyRows::cmdOK); }))
        << "the focus should be on OK";
    if (GetParam().closeKey == VK_RETURN) SaveScreenshot(dialog, std::string("verify-") + GetParam().name);
    PressKey(run.Focus(), GetParam().closeKey);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(Changes(before, FolderContents(folder.Path())), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sets, VerifyDialog,
    ::testing::Values(
        VerifiedSet{"WholeFromAPiece", [](const std::string&) {}, ".002.split", "report.doc: all 3 pieces OK",
                    VK_RETURN},
        VerifiedSet{"WholeFromTheCheckFile", [](const std::string&) {}, ".split.sha256", "report.doc: all 3 pieces OK",
                    VK_ESCAPE},
        VerifiedSet{"Damaged",
                    [](const std::string& base) {
                        std::string bytes = ReadWholeFile(base + ".002.split");
                        bytes[10] ^= 1;
                        WriteWholeFile(base + ".002.split", bytes);
                    },
                    ".001.split", "report.doc: 2 of 3 pieces OK, 1 DAMAGED\r\nreport.doc.002.split: DAMAGED",
                    VK_RETURN},
        VerifiedSet{"Missing", [](const std::string& base) { std::remove((base + ".003.split").c_str()); },
                    ".001.split", "report.doc: 2 of 3 pieces OK, 1 MISSING\r\nreport.doc.003.split: MISSING",
                    VK_ESCAPE}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc while it reads stops it: the label says so, and the buttons are back; Esc then ends the run.
TEST(VerifyDialogRun, EscStops)
{
    TempFolder folder;
    const std::string base = folder / "big.bin";
    CutSet(base, 200 * 16 * 1024, "16");
    const auto before = FolderContents(folder.Path());

    TesseloRun run("/Verify " + Quoted(base + ".001.split"));
    HWND dialog = run.WaitForDialog(VerifyCaption);
    ASSERT_TRUE(dialog);
    HWND bar = DialogItem(dialog, VerifyRows::pgbVerify);
    ASSERT_TRUE(WaitUntil([&] { return ProgressPosition(bar) > 0; })) << "the label reads " << Label(dialog);
    PressKey(run.Focus() ? run.Focus() : dialog, VK_ESCAPE);

    ASSERT_TRUE(WaitUntil([&] { return Ended(dialog); }));
    const std::string label = Label(dialog);
    EXPECT_EQ(label.rfind("Verifying : " + base + ".", 0), 0u) << label;
    EXPECT_EQ(label.substr(label.size() - 9), "\r\nStopped") << label;
    EXPECT_LT(ProgressPosition(bar), ProgressMax(bar));
    EXPECT_TRUE(run.MessageBoxes().empty());
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, VerifyRows::cmdOK); }));
    PressKey(run.Focus(), VK_ESCAPE);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(Changes(before, FolderContents(folder.Path())), "");
}

// Where recovery files can rebuild the lost pieces, the dialog ends with the offer to, No the
// default. Yes rebuilds them with the label naming them and the bar counting the bytes, then says
// what verify finds now and which pieces were rebuilt: each is as it was split, and the damaged
// copy is kept beside it. No leaves every file as it was.
TEST(VerifyDialogRun, OffersToRebuildLostPieces)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const TwoPiecesLost set;
        ASSERT_TRUE(set.split);
        const auto before = FolderContents(set.files.Path());

        TesseloRun run("/Verify " + Quoted(set.base + ".split.sha256"));
        HWND box = run.WaitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(MessageText(box), RepairPiecesQuestion("data", 1, 1, "\n\n"));
        EXPECT_EQ(DefaultButton(box), IDNO);
        HWND dialog = run.WaitForDialog(VerifyCaption);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Label(dialog), "data: 1 of 3 pieces OK, 1 DAMAGED, 1 MISSING\r\ndata.002.split: MISSING\r\n"
                                 "data.003.split: DAMAGED");
        if (yes) SaveScreenshot(box, "repair-question");
        Click(GetDlgItem(box, yes ? IDYES : IDNO));

        // Ended: the buttons come back after the rebuild, with what verify finds now.
        ASSERT_TRUE(WaitUntil([&] {
            return !IsWindow(box) && (!yes || (Ended(dialog) && Label(dialog).rfind("data: all", 0) == 0));
        })) << "the label reads "
            << Label(dialog);
        auto expected = before;
        if (yes) {
            EXPECT_EQ(Label(dialog), "data: all 3 pieces OK\r\ndata.002.split: REBUILT\r\ndata.003.split: REBUILT\r\n"
                                     "1 damaged copy kept as .damaged");
            expected["data.003.split.damaged"] = expected["data.003.split"];
            for (int ordinal : {1, 2, 3})
                expected["data.00" + std::to_string(ordinal) + ".split"] = set.bytes.substr(
                    static_cast<std::size_t>(ordinal - 1) << 20, 1 << 20);
            SaveScreenshot(dialog, "verify-rebuilt");
        }
        EXPECT_TRUE(run.MessageBoxes().empty());
        HWND bar = DialogItem(dialog, VerifyRows::pgbVerify);
        EXPECT_EQ(ProgressPosition(bar), ProgressMax(bar));
        PressKey(run.Focus() ? run.Focus() : dialog, VK_RETURN);
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_EQ(run.ExitCode(), 0u);
        EXPECT_EQ(Changes(expected, FolderContents(set.files.Path())), "");
    }
}

}  // namespace
