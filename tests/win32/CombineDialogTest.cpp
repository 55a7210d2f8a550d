// The combine dialog of "/Combine PIECE", worked through its window: the label, the progress bar
// and the buttons after a join, after a failure and while a long join runs; its About windows;
// and what ends up on disk.
#include "Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

constexpr const char* CombineCaption = "Combine";
constexpr const char* AboutCaption = "About Tesselo 1.1.0";

// The controls, by their place in the dialog's layout table.
constexpr int ProgressBar = 0;
constexpr int StatusLabel = 1;
constexpr int OKButton = 2;
constexpr int AboutButton = 3;
constexpr int AboutOKButton = 6;  // in the About dialog

std::string PieceName(const std::string& base, int ordinal)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%03d.split", ordinal);
    return base + suffix;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// The state the dialog shows.
struct CombineView {
    std::string label;
    int max, position;
    bool okEnabled, aboutEnabled;
};

CombineView Look(HWND dialog)
{
    return {Text(DialogItem(dialog, StatusLabel)), ProgressMax(DialogItem(dialog, ProgressBar)),
            ProgressPosition(DialogItem(dialog, ProgressBar)), IsWindowEnabled(DialogItem(dialog, OKButton)) != FALSE,
            IsWindowEnabled(DialogItem(dialog, AboutButton)) != FALSE};
}

bool Finished(HWND dialog)
{
    return Text(DialogItem(dialog, StatusLabel)).find("Done.") != std::string::npos &&
           IsWindowEnabled(DialogItem(dialog, AboutButton));
}

struct PieceSet {
    const char* name;
    std::vector<int> present;  // the ordinals written before the run
    int named;                 // the ordinal on the command line
    std::vector<int> joined;   // the ordinals that end up in the rebuilt file, in order
};

class CombineDialog : public ::testing::TestWithParam<PieceSet> {
protected:
    TempFolder folder;
    const std::string base = folder / "report.doc";
};

// The label names the rebuilt file and ends in "Done.", the bar stands at the number of pieces
// joined, the pieces are in the file and gone, and OK (Enter) ends the run.
TEST_P(CombineDialog, JoinsTheSetAndReportsDone)
{
    std::string expected;
    for (int ordinal : GetParam().present) {
        const std::string bytes = PatternBytes(1000 + 100 * ordinal, ordinal);
        WriteWholeFile(PieceName(base, ordinal), bytes);
        if (std::count(GetParam().joined.begin(), GetParam().joined.end(), ordinal)) expected += bytes;
    }
    TesseloRun run("/Combine " + Quoted(PieceName(base, GetParam().named)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); })) << "the label reads " << Text(DialogItem(dialog, StatusLabel));
    EXPECT_TRUE(run.MessageBoxes().empty());

    const CombineView view = Look(dialog);
    const int count = static_cast<int>(GetParam().joined.size());
    EXPECT_EQ(view.label, "Combining : " + base + "\r\nDone.");
    EXPECT_EQ(view.max, count);
    EXPECT_EQ(view.position, count);
    EXPECT_TRUE(view.okEnabled);
    EXPECT_TRUE(view.aboutEnabled);

    if (GetParam().joined.empty()) {
        EXPECT_FALSE(FileExists(base)) << "nothing to join creates no file";
    } else {
        EXPECT_EQ(ReadWholeFile(base), expected);
    }
    for (int ordinal : GetParam().present) {
        const bool joined = std::count(GetParam().joined.begin(), GetParam().joined.end(), ordinal) != 0;
        EXPECT_EQ(FileExists(PieceName(base, ordinal)), !joined) << "piece " << ordinal;
    }

    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, OKButton); }))
        << "the focus should be on OK, the first enabled tab stop";
    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sets, CombineDialog,
                         ::testing::Values(PieceSet{"ThreeNamedBySecond", {1, 2, 3}, 2, {1, 2, 3}},
                                           PieceSet{"GapEndsTheSet", {1, 2, 4}, 1, {1, 2}},
                                           PieceSet{"NoPieces", {}, 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CombineDialogRun, WithoutAPathEndsAtOnce)
{
    TesseloRun run("/Combine");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

// Pieces from tests/win32/locked-pieces.sh that no one may open for writing.
std::string LockedPieces(const std::string& set)
{
    const std::string folder = HostPath(TESSELO_LOCKED_PIECES) + "\\" + set;
    return std::filesystem::is_directory(folder) ? folder : std::string();
}

// Removes what a run left beside a locked piece.
void ClearBeside(const std::string& base, int lockedOrdinal)
{
    std::error_code ignored;
    std::filesystem::remove(base, ignored);
    for (int ordinal = 1; ordinal <= 3; ++ordinal)
        if (ordinal != lockedOrdinal) std::filesystem::remove(PieceName(base, ordinal), ignored);
}

// After a failure the dialog shows how far the join got, without "Done.", with both buttons
// disabled; Enter and Esc do nothing, and only the close box ends the run.
void ExpectStoppedDialog(TesseloRun& run, HWND dialog, const std::string& base, int max, int position)
{
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && IsWindowEnabled(dialog); }));
    const CombineView view = Look(dialog);
    EXPECT_EQ(view.label, "Combining : " + base);
    EXPECT_EQ(view.max, max);
    EXPECT_EQ(view.position, position);
    EXPECT_FALSE(view.okEnabled);
    EXPECT_FALSE(view.aboutEnabled);

    const HWND keys = run.Focus() ? run.Focus() : dialog;
    PressKey(keys, VK_RETURN);
    PressKey(keys, VK_ESCAPE);
    ASSERT_TRUE(run.RunsOnFor(1000)) << "a key ended the run";
    EXPECT_TRUE(run.MessageBoxes().empty());
    EXPECT_FALSE(Finished(dialog));

    CloseWithCloseBox(dialog);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

TEST(CombineDialogFailure, APieceThatCannotBeOpenedStopsTheJoinMidway)
{
    const std::string folder = LockedPieces("second");
    if (folder.empty()) GTEST_SKIP() << "needs the locked_pieces fixture (run through ctest)";
    const std::string base = folder + "\\data";
    ClearBeside(base, 2);
    WriteWholeFile(PieceName(base, 1), "one");
    WriteWholeFile(PieceName(base, 3), "three");

    TesseloRun run("/Combine " + Quoted(PieceName(base, 3)));
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(Caption(box), "Tesselo");
    EXPECT_EQ(MessageText(box), "File access denied.");
    Click(GetDlgItem(box, IDOK));

    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ExpectStoppedDialog(run, dialog, base, 3, 1);
    EXPECT_EQ(ReadWholeFile(base), "one");
    EXPECT_FALSE(FileExists(PieceName(base, 1))) << "a piece joined whole is deleted";
    EXPECT_EQ(ReadWholeFile(PieceName(base, 2)), "two");
    EXPECT_EQ(ReadWholeFile(PieceName(base, 3)), "three");
    ClearBeside(base, 2);
}

// The failure box of a combine run is captioned with the program file's name: here Other.exe.
TEST(CombineDialogFailure, IsCaptionedWithTheProgramsNameAndStopsAtTheFirstPiece)
{
    const std::string folder = LockedPieces("first");
    if (folder.empty()) GTEST_SKIP() << "needs the locked_pieces fixture (run through ctest)";
    const std::string base = folder + "\\data";
    ClearBeside(base, 1);
    WriteWholeFile(PieceName(base, 2), "two");
    TempFolder programFolder;
    const std::string other = programFolder / "Other.exe";
    ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), other.c_str(), FALSE));

    TesseloRun run("/Combine " + Quoted(PieceName(base, 2)), other);
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(Caption(box), "Other");
    EXPECT_EQ(MessageText(box), "File access denied.");
    SaveScreenshot(box, "failure-box-combine-Other");
    Click(GetDlgItem(box, IDOK));

    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ExpectStoppedDialog(run, dialog, base, 2, 0);
    EXPECT_EQ(ReadWholeFile(base), "");
    EXPECT_EQ(ReadWholeFile(PieceName(base, 1)), "one");
    EXPECT_EQ(ReadWholeFile(PieceName(base, 2)), "two");
    ClearBeside(base, 1);
}

// Every click of About opens one more About window at the same place; closing one leaves the
// others and the combine dialog; OK of the combine dialog ends the run with all of them.
TEST(CombineDialogRun, AboutOpensAWindowPerClick)
{
    TempFolder folder;
    TesseloRun run("/Combine " + Quoted(PieceName(folder / "none", 1)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }));

    Click(DialogItem(dialog, AboutButton));
    ASSERT_TRUE(WaitUntil([&] { return run.Dialogs(AboutCaption).size() == 1; }));
    const HWND first = run.Dialogs(AboutCaption).front();
    Click(DialogItem(dialog, AboutButton));
    ASSERT_TRUE(WaitUntil([&] { return run.Dialogs(AboutCaption).size() == 2; }));
    std::vector<HWND> abouts = run.Dialogs(AboutCaption);
    const HWND second = abouts[0] == first ? abouts[1] : abouts[0];
    EXPECT_EQ(abouts.front(), second) << "the newest About window is in front";
    RECT firstRect{}, secondRect{};
    GetWindowRect(first, &firstRect);
    GetWindowRect(second, &secondRect);
    EXPECT_TRUE(EqualRect(&firstRect, &secondRect)) << "both are centred on the screen";
    SaveScreenshot(second, "about-from-combine");

    Click(DialogItem(second, AboutOKButton));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(second); }));
    EXPECT_EQ(run.Dialogs(AboutCaption), std::vector<HWND>{first});
    EXPECT_EQ(run.Dialogs(CombineCaption), std::vector<HWND>{dialog});
    ASSERT_TRUE(run.Running());

    Click(DialogItem(dialog, OKButton));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

// A long join shows its progress as it goes: the window is up, the bar moves and the program
// answers while the pieces are copied, and keys pressed meanwhile are not acted on, then or later.
TEST(CombineDialogRun, ShowsLiveProgressWhileJoining)
{
    constexpr int Pieces = 200;
    TempFolder folder;
    const std::string base = folder / "big.bin";
    const std::string bytes = PatternBytes(16 * 1024, 5);
    for (int ordinal = 1; ordinal <= Pieces; ++ordinal) WriteWholeFile(PieceName(base, ordinal), bytes);

    TesseloRun run("/Combine " + Quoted(PieceName(base, 1)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    HWND bar = DialogItem(dialog, ProgressBar);
    std::set<int> positionsWhileJoining;
    bool keysPressed = false;
    // Looks at the dialog again and again until the label says "Done." (or the run is over).
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!run.Running()) return true;
            EXPECT_FALSE(IsHungAppWindow(dialog));
            const std::string label = Text(DialogItem(dialog, StatusLabel));
            if (label.find("Done.") != std::string::npos) return true;
            const int position = ProgressPosition(bar);
            if (IsWindowVisible(dialog) && position > 0 && position < Pieces) {
                positionsWhileJoining.insert(position);
                EXPECT_EQ(ProgressMax(bar), Pieces);
                EXPECT_EQ(label, "Combining : " + base);
                if (!keysPressed && position < Pieces / 2) {
                    // Enter would click OK once it is enabled; Alt+F4 would close the window.
                    PressKey(dialog, VK_RETURN);
                    PressSystemKey(dialog, VK_F4);
                    keysPressed = true;
                }
            }
            return false;
        },
        120000));
    EXPECT_GE(positionsWhileJoining.size(), 2u) << "the bar should move while the pieces are joined";
    EXPECT_TRUE(keysPressed) << "the join ended before keys could be pressed during it";

    ASSERT_TRUE(run.RunsOnFor(1000)) << "a key pressed during the join ended the run";
    EXPECT_TRUE(Finished(dialog));
    EXPECT_EQ(Look(dialog).position, Pieces);
    EXPECT_EQ(std::filesystem::file_size(base), static_cast<std::uintmax_t>(Pieces) * bytes.size());
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"big.bin"});
    Click(DialogItem(dialog, OKButton));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

}  // namespace
