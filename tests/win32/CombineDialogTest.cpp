// The combine dialog of "/Combine PIECE", worked through its window: the label, the progress bar
// and the buttons after a join, after a refused set, after a failure midway, while a long join
// runs and after it is stopped; the question before an existing file is replaced; the rebuild of
// lost pieces from recovery files, asked first, shown and stopped; two runs on one set; its About
// windows and the focus they give back; a long path in the label; and what ends up on disk.
#include "DrawnText.h"
#include "Driver.h"
#include "RecoverableSet.h"

#include "dialogs/About.h"
#include "dialogs/Combine.h"
#include "failures/Failures.h"
#include "failures/Notices.h"
#include "names/PieceSet.h"
#include "toolkit/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace {

constexpr const char* CombineCaption = "Combine";
constexpr const char* AboutCaption = "About Tesselo " TESSELO_VERSION;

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
    return {Text(DialogItem(dialog, CombineRows::lblCombine)), ProgressMax(DialogItem(dialog, CombineRows::pgbCombine)),
            ProgressPosition(DialogItem(dialog, CombineRows::pgbCombine)),
            IsWindowEnabled(DialogItem(dialog, CombineRows::cmdOK)) != FALSE,
            IsWindowEnabled(DialogItem(dialog, CombineRows::cmdAbout)) != FALSE};
}

bool Finished(HWND dialog)
{
    return Text(DialogItem(dialog, CombineRows::lblCombine)).find("Done.") != std::string::npos &&
           IsWindowEnabled(DialogItem(dialog, CombineRows::cmdAbout));
}

struct PieceSet {
    const char* name;
    std::vector<int> present;  // the ordinals written before the run
    int named;                 // the ordinal on the command line
    std::vector<int> joined;   // the ordinals that end up in the rebuilt file, in order
};
// GoogleTest shows a case by its name (in a failure, in the list of tests).
void PrintTo(const PieceSet& c, std::ostream* out)
{
    *out << c.name;
}

class CombineDialog : public ::testing::TestWithParam<PieceSet> {
protected:
    TempFolder folder;
    const std::string base = folder / "report.doc";
};

// The label names the rebuilt file and ends in "Done.", the bar stands at the number of pieces
// joined, the pieces are in the file and gone, and OK (Enter) ends the run.
TEST_P(CombineDialog, ReportsDone)
{
    std::string expected;
    for (int ordinal : GetParam().present) {
        // Every piece as long as the first but the last, which is shorter.
        const bool last = ordinal == GetParam().present.back();
        const std::string bytes = PatternBytes(last ? 700 : 1000, ordinal);
        WriteWholeFile(PieceName(base, ordinal), bytes);
        if (std::count(GetParam().joined.begin(), GetParam().joined.end(), ordinal)) expected += bytes;
    }
    TesseloRun run("/Combine " + Quoted(PieceName(base, GetParam().named)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }))
        << "the label reads " << Text(DialogItem(dialog, CombineRows::lblCombine));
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

    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, CombineRows::cmdOK); }))
        << "the focus should be on OK, the first enabled tab stop";
    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sets, CombineDialog,
                         ::testing::Values(PieceSet{"ThreeNamedBySecond", {1, 2, 3}, 2, {1, 2, 3}},
                                           PieceSet{"OnePiece", {1}, 1, {1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CombineDialogRun, WithoutAPathEndsAtOnce)
{
    TesseloRun run("/Combine");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

// After a failure the dialog shows how far the join got and says that it failed; OK and About
// are back, with the focus on OK, and Enter ends the run.
// Once a piece was being joined, the label says how to finish the join.
void ExpectFailedDialog(TesseloRun& run, HWND dialog, const std::string& base, int position, bool joining = false)
{
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && IsWindowEnabled(dialog); }));
    const CombineView view = Look(dialog);
    EXPECT_EQ(view.label,
              "Combining : " + base + "\r\nFailed." + (joining ? "\r\nCombine any remaining piece to continue." : ""));
    EXPECT_EQ(view.position, position);
    EXPECT_TRUE(view.okEnabled);
    EXPECT_TRUE(view.aboutEnabled);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, CombineRows::cmdOK); }))
        << "the focus should be on OK";
    EXPECT_TRUE(run.MessageBoxes().empty());

    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

// A set with a gap is refused before any file is touched, in a box captioned with the program
// file's name (here Other.exe) that names the missing piece.
TEST(CombineDialogFailure, SetWithAGapIsRefused)
{
    TempFolder folder;
    const std::string base = folder / "data";
    for (int ordinal : {1, 2, 4})
        WriteWholeFile(PieceName(base, ordinal), PatternBytes(ordinal == 4 ? 300 : 500, ordinal));
    WriteWholeFile(base, "a file by the set's name");
    const std::map<std::string, std::string> before = FolderContents(folder.Path());
    TempFolder programFolder;
    const std::string other = programFolder / "Other.exe";
    ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), other.c_str(), FALSE));

    TesseloRun run("/Combine " + Quoted(PieceName(base, 1)), other);
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(Caption(box), "Other");
    EXPECT_EQ(MessageText(box), FailureBoxText(IncompletePieceSet("data.003.split").Message()));
    EXPECT_EQ(Buttons(box), (std::vector<std::pair<int, std::string>>{{IDOK, "OK"}}));
    SaveScreenshot(box, "failure-box-combine-Other");
    Click(GetDlgItem(box, IDOK));

    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ExpectFailedDialog(run, dialog, base, 0);
    EXPECT_EQ(Changes(before, FolderContents(folder.Path())), "");
}

// A box grows with its longest word: a long file name is broken over lines, whole, so that the
// box is no wider than the screen.
TEST(CombineDialogFailure, LongFileBoxFitsTheScreen)
{
    TempFolder folder;
    const std::string name(150, 'W');
    const std::string base = folder / name;
    WriteWholeFile(PieceName(base, 1), PatternBytes(500, 1));
    WriteWholeFile(PieceName(base, 3), PatternBytes(300, 3));

    TesseloRun run("/Combine " + Quoted(PieceName(base, 1)));
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box);
    std::string message = MessageText(box);
    message.erase(std::remove(message.begin(), message.end(), '\n'), message.end());
    EXPECT_EQ(message, FailureBoxText(IncompletePieceSet(name + ".002.split").Message()));
    RECT rect{};
    GetWindowRect(box, &rect);
    EXPECT_LE(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));
    SaveScreenshot(box, "failure-box-long-name");
    Click(GetDlgItem(box, IDOK));

    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ExpectFailedDialog(run, dialog, base, 0);
}

// The dialog tests' own full disk (tests/win32/full-disk.sh), emptied; empty when the tests run
// without it.
std::string FullDisk()
{
    const std::string folder = HostPath(TESSELO_FULL_DISK);
    if (!std::filesystem::is_directory(folder)) return {};
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    return folder;
}

// The disk fills up while the first piece is copied: the system's error is shown, the dialog
// says the join failed with the bar where it stood, every piece is still there byte for byte,
// and the output that holds none of them is gone.
TEST(CombineDialogFailure, FullDiskKeepsEveryPiece)
{
    const std::string folder = FullDisk();
    if (folder.empty()) GTEST_SKIP() << "needs the DialogTests fixture (run through ctest)";
    // Two pieces of 24 KiB take 48 of the disk's 64 KiB: the first does not fit again.
    const std::string base = folder + "\\data";
    const std::string one = PatternBytes(24 * 1024, 1), two = PatternBytes(24 * 1024, 2);
    WriteWholeFile(PieceName(base, 1), one);
    WriteWholeFile(PieceName(base, 2), two);

    TesseloRun run("/Combine " + Quoted(PieceName(base, 2)));
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(Caption(box), "Tesselo");
    EXPECT_EQ(MessageText(box), FailureBoxText(InOutErrorMessage(ErrorDiskFull)));
    Click(GetDlgItem(box, IDOK));

    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    // A hundred steps to a piece while it is joined.
    EXPECT_EQ(Look(dialog).max, 200);
    ExpectFailedDialog(run, dialog, base, 0, true);
    // Nothing was joined: the output that the run created is gone again, as after a stop.
    EXPECT_EQ(Changes({{"data.001.split", one}, {"data.002.split", two}}, FolderContents(folder)), "");
    FullDisk();
}

// How the question is answered.
enum class Answer { YesClicked, NoClicked, Enter };

struct Replacing {
    const char* name;
    Answer answer;
};
void PrintTo(const Replacing& c, std::ostream* out)
{
    *out << c.name;
}

class ReplacingAFile : public ::testing::TestWithParam<Replacing> {};

// A file by the set's name is there already: the program asks first, with No as the default
// button. Yes joins the set over it; No, clicked or taken with Enter, ends the run quietly with
// every file as it was.
TEST_P(ReplacingAFile, IsAskedFirst)
{
    TempFolder folder;
    const std::string base = folder / "report.doc";
    const std::string one = PatternBytes(1000, 1), two = PatternBytes(400, 2);
    WriteWholeFile(PieceName(base, 1), one);
    WriteWholeFile(PieceName(base, 2), two);
    // Longer than the joined pieces, so that a replaced file that keeps its old end shows.
    WriteWholeFile(base, PatternBytes(3000, 9));
    const std::map<std::string, std::string> before = FolderContents(folder.Path());

    TesseloRun run("/Combine " + Quoted(PieceName(base, 1)));
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(Caption(box), "Tesselo");
    EXPECT_EQ(MessageText(box), base + " already exists.\n\nReplace it with the joined pieces?");
    EXPECT_EQ(Buttons(box), (std::vector<std::pair<int, std::string>>{{IDYES, "&Yes"}, {IDNO, "&No"}}));
    EXPECT_EQ(DefaultButton(box), IDNO);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == GetDlgItem(box, IDNO); })) << "No should have the focus";
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the dialog takes no input while the question is up";
    SaveScreenshot(box, "question-box-combine");

    switch (GetParam().answer) {
    case Answer::YesClicked: Click(GetDlgItem(box, IDYES)); break;
    case Answer::NoClicked: Click(GetDlgItem(box, IDNO)); break;
    case Answer::Enter: PressKey(run.Focus(), VK_RETURN); break;
    }
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << "the question is still up";

    if (GetParam().answer == Answer::YesClicked) {
        ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }))
            << "the label reads " << Text(DialogItem(dialog, CombineRows::lblCombine));
        EXPECT_EQ(Look(dialog).position, 2);
        EXPECT_EQ(Changes({{"report.doc", one + two}}, FolderContents(folder.Path())), "");
        Click(DialogItem(dialog, CombineRows::cmdOK));
    } else {
        bool boxSeen = false;
        EXPECT_TRUE(WaitUntil([&] {
            boxSeen = boxSeen || !run.MessageBoxes().empty();
            return !run.Running();
        })) << "the run should end by itself";
        EXPECT_FALSE(boxSeen) << "no box after No";
        EXPECT_EQ(Changes(before, FolderContents(folder.Path())), "");
    }
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacingAFile,
                         ::testing::Values(Replacing{"Yes", Answer::YesClicked}, Replacing{"No", Answer::NoClicked},
                                           Replacing{"EnterPicksNo", Answer::Enter}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs started on one set at once, as the file manager starts one for each piece selected:
// one joins the set. The other finds the output held, or, started late, a piece already gone,
// and says so; or, started later still, finds nothing left to join. Either way it changes nothing.
TEST(CombineDialogRun, TwoRunsJoinTheSetOnce)
{
    constexpr int Pieces = 30;
    TempFolder folder;
    const std::string base = folder / "data";
    std::string joined;
    for (int ordinal = 1; ordinal <= Pieces; ++ordinal) {
        const std::string bytes = PatternBytes(64 * 1024, ordinal);
        WriteWholeFile(PieceName(base, ordinal), bytes);
        joined += bytes;
    }

    TesseloRun first("/Combine " + Quoted(PieceName(base, 1)));
    TesseloRun second("/Combine " + Quoted(PieceName(base, 2)));
    TesseloRun* runs[] = {&first, &second};
    HWND dialogs[2] = {};
    for (int i = 0; i < 2; ++i) {
        dialogs[i] = runs[i]->WaitForDialog(CombineCaption);
        ASSERT_TRUE(dialogs[i]) << "run " << i + 1;
    }
    // Each run ends its work with "Done." or with a box.
    const auto settled = [&](int i) { return Finished(dialogs[i]) || !runs[i]->MessageBoxes().empty(); };
    ASSERT_TRUE(WaitUntil([&] { return settled(0) && settled(1); }, 120000));
    const int joiner = Look(dialogs[0]).position == Pieces ? 0 : 1, other = 1 - joiner;
    ASSERT_TRUE(Finished(dialogs[joiner]) && Look(dialogs[joiner]).position == Pieces) << "no run joined the set";
    EXPECT_EQ(Changes({{"data", joined}}, FolderContents(folder.Path())), "");

    if (Finished(dialogs[other])) {
        EXPECT_EQ(Look(dialogs[other]).max, 0) << "the other run joined pieces too";
        Click(DialogItem(dialogs[other], CombineRows::cmdOK));
        ASSERT_TRUE(runs[other]->WaitForExit());
        EXPECT_EQ(runs[other]->ExitCode(), 0u);
    } else {
        const HWND box = runs[other]->MessageBoxes().front();
        const std::string refusal = MessageText(box);
        // The set held by the other run, or a piece of it gone into that run's join.
        std::set<std::string> refusals = {FailureBoxText(FileInUse("data").Message())};
        for (std::int32_t ordinal = 1; ordinal <= Pieces; ++ordinal) {
            const std::string piece = MakePieceName("data", ordinal);
            refusals.insert(FailureBoxText(IncompletePieceSet(piece).Message()));
            refusals.insert(FailureBoxText(NotTheJoinedStart("data", piece, piece).Message()));
        }
        EXPECT_EQ(refusals.count(refusal), 1u) << refusal;
        Click(GetDlgItem(box, IDOK));
        ExpectFailedDialog(*runs[other], dialogs[other], base, 0);
    }
    Click(DialogItem(dialogs[joiner], CombineRows::cmdOK));
    ASSERT_TRUE(runs[joiner]->WaitForExit());
    EXPECT_EQ(runs[joiner]->ExitCode(), 0u);
    EXPECT_EQ(Changes({{"data", joined}}, FolderContents(folder.Path())), "");
}

// The same with a file by the set's name already there: the run that takes the output first
// holds it while it asks, so the other always finds it held, and says so; Yes then joins the
// set once.
TEST(CombineDialogRun, OtherRunFindsOutputHeld)
{
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string one = PatternBytes(1000, 1), two = PatternBytes(1000, 2), three = PatternBytes(300, 3);
    WriteWholeFile(PieceName(base, 1), one);
    WriteWholeFile(PieceName(base, 2), two);
    WriteWholeFile(PieceName(base, 3), three);
    WriteWholeFile(base, PatternBytes(5000, 9));
    const std::map<std::string, std::string> before = FolderContents(folder.Path());

    TesseloRun first("/Combine " + Quoted(PieceName(base, 1)));
    TesseloRun second("/Combine " + Quoted(PieceName(base, 3)));
    TesseloRun* runs[] = {&first, &second};
    // Both boxes are up at the same time: the question of one run and the failure of the other.
    ASSERT_TRUE(WaitUntil([&] { return !first.MessageBoxes().empty() && !second.MessageBoxes().empty(); }))
        << "each run should show a box";
    const int asker = GetDlgItem(first.MessageBoxes().front(), IDYES) ? 0 : 1, refuser = 1 - asker;
    const HWND question = runs[asker]->MessageBoxes().front(), refusal = runs[refuser]->MessageBoxes().front();
    ASSERT_TRUE(GetDlgItem(question, IDYES)) << "neither run asks";
    EXPECT_EQ(MessageText(refusal), FailureBoxText(FileInUse("data").Message()));
    EXPECT_EQ(Buttons(refusal), (std::vector<std::pair<int, std::string>>{{IDOK, "OK"}}));

    Click(GetDlgItem(refusal, IDOK));
    HWND refused = runs[refuser]->WaitForDialog(CombineCaption);
    ASSERT_TRUE(refused);
    ExpectFailedDialog(*runs[refuser], refused, base, 0);
    // The file to replace stays whole while the question is up; the asking run holds the part
    // file it joins into.
    std::map<std::string, std::string> held = before;
    held["data.split.part"] = "<held>";
    // The asking run's lock on the set, a file of its own held as long as it runs.
    std::map<std::string, std::string> now = FolderContents(folder.Path());
    const auto lock = std::find_if(now.begin(), now.end(), [](const auto& entry) {
        return entry.first.rfind(".tesselo.data.", 0) == 0 && entry.first.size() == 20 && entry.second == "<held>";
    });
    ASSERT_NE(lock, now.end()) << "the asking run holds no lock file";
    now.erase(lock);
    EXPECT_EQ(Changes(held, now), "") << "the refused run changed a file";

    Click(GetDlgItem(question, IDYES));
    HWND joining = runs[asker]->WaitForDialog(CombineCaption);
    ASSERT_TRUE(joining);
    ASSERT_TRUE(WaitUntil([&] { return Finished(joining); }))
        << "the label reads " << Text(DialogItem(joining, CombineRows::lblCombine));
    EXPECT_EQ(Look(joining).position, 3);
    Click(DialogItem(joining, CombineRows::cmdOK));
    ASSERT_TRUE(runs[asker]->WaitForExit());
    EXPECT_EQ(runs[asker]->ExitCode(), 0u);
    EXPECT_EQ(Changes({{"data", one + two + three}}, FolderContents(folder.Path())), "");
}

// Every click of About opens one more About window at the same place; closing one leaves the
// others and the combine dialog; OK of the combine dialog ends the run with all of them.
TEST(CombineDialogRun, AboutOpensAWindowPerClick)
{
    TempFolder folder;
    // A set of one piece of one byte: the join is done at once.
    WriteWholeFile(PieceName(folder / "none", 1), "x");
    TesseloRun run("/Combine " + Quoted(PieceName(folder / "none", 1)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }));

    Click(DialogItem(dialog, CombineRows::cmdAbout));
    ASSERT_TRUE(WaitUntil([&] { return run.Dialogs(AboutCaption).size() == 1; }));
    const HWND first = run.Dialogs(AboutCaption).front();
    Click(DialogItem(dialog, CombineRows::cmdAbout));
    ASSERT_TRUE(WaitUntil([&] { return run.Dialogs(AboutCaption).size() == 2; }));
    std::vector<HWND> abouts = run.Dialogs(AboutCaption);
    const HWND second = abouts[0] == first ? abouts[1] : abouts[0];
    EXPECT_EQ(abouts.front(), second) << "the newest About window is in front";
    RECT firstRect{}, secondRect{};
    GetWindowRect(first, &firstRect);
    GetWindowRect(second, &secondRect);
    EXPECT_TRUE(EqualRect(&firstRect, &secondRect)) << "both are centred on the screen";
    SaveScreenshot(second, "about-from-combine");

    Click(DialogItem(second, AboutRows::Button1));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(second); }));
    EXPECT_EQ(run.Dialogs(AboutCaption), std::vector<HWND>{first});
    EXPECT_EQ(run.Dialogs(CombineCaption), std::vector<HWND>{dialog});
    ASSERT_TRUE(run.Running());

    Click(DialogItem(dialog, CombineRows::cmdOK));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

// A long join shows its progress as it goes: the window is up, the bar moves (a hundred steps to
// a piece) and the program answers while the pieces are copied, and keys pressed meanwhile are
// not acted on, then or later; at the end the bar counts whole pieces again.
TEST(CombineDialogRun, ShowsLiveProgress)
{
    constexpr int Pieces = 200;
    TempFolder folder;
    const std::string base = folder / "big.bin";
    const std::string bytes = PatternBytes(16 * 1024, 5);
    for (int ordinal = 1; ordinal <= Pieces; ++ordinal) WriteWholeFile(PieceName(base, ordinal), bytes);

    TesseloRun run("/Combine " + Quoted(PieceName(base, 1)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    HWND bar = DialogItem(dialog, CombineRows::pgbCombine);
    std::set<int> positionsWhileJoining;
    bool keysPressed = false;
    // Looks at the dialog again and again until the label says "Done." (or the run is over).
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!run.Running()) return true;
            EXPECT_FALSE(IsHungAppWindow(dialog));
            const std::string label = Text(DialogItem(dialog, CombineRows::lblCombine));
            if (label.find("Done.") != std::string::npos) return true;
            // Read in this order, the label is the one shown while the bar had this range.
            const int max = ProgressMax(bar), position = ProgressPosition(bar);
            if (IsWindowVisible(dialog) && max == Pieces * 100 && position > 0 && position < max) {
                positionsWhileJoining.insert(position);
                EXPECT_EQ(label, "Combining : " + base);
                if (!keysPressed && position < Pieces * 50) {
                    // Enter would click OK once it is enabled, Space the button with the focus.
                    const HWND keys = run.Focus() ? run.Focus() : dialog;
                    PressKey(keys, VK_RETURN);
                    PressKey(keys, VK_SPACE);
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
    EXPECT_EQ(Look(dialog).max, Pieces);
    EXPECT_EQ(Look(dialog).position, Pieces);
    EXPECT_EQ(std::filesystem::file_size(base), static_cast<std::uintmax_t>(Pieces) * bytes.size());
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"big.bin"});
    Click(DialogItem(dialog, CombineRows::cmdOK));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

// How a person stops a join.
enum class StopJoin { CloseBox, AltF4, Escape, TaskbarClose };

struct StoppingJoin {
    const char* name;
    StopJoin how;
};
void PrintTo(const StoppingJoin& c, std::ostream* out)
{
    *out << c.name;
}

class StoppedJoin : public ::testing::TestWithParam<StoppingJoin> {};

// Stopped once the bar is past the first piece, the join leaves its part file with exactly the
// pieces joined before the one it was copying, nothing under the final name, and every piece
// from that one on as it was; the label says which remain, and OK and About are back with the
// focus on OK.
TEST_P(StoppedJoin, LeavesWhatTheLabelSays)
{
    constexpr int Pieces = 200;
    TempFolder folder;
    const std::string base = folder / "big.bin";
    std::vector<std::string> pieces;
    for (int ordinal = 1; ordinal <= Pieces; ++ordinal) {
        pieces.push_back(PatternBytes(16 * 1024, ordinal));
        WriteWholeFile(PieceName(base, ordinal), pieces.back());
    }

    TesseloRun run("/Combine " + Quoted(PieceName(base, 1)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    HWND bar = DialogItem(dialog, CombineRows::pgbCombine);
    ASSERT_TRUE(WaitUntil([&] { return ProgressMax(bar) == Pieces * 100 && ProgressPosition(bar) >= 100; }))
        << "the label reads " << Text(DialogItem(dialog, CombineRows::lblCombine));
    // The piece being copied when the stop was asked for: it and all after it remain.
    const int copying = ProgressPosition(bar) / 100 + 1;
    const HWND keys = run.Focus() ? run.Focus() : dialog;
    switch (GetParam().how) {
    case StopJoin::CloseBox: CloseWithCloseBox(dialog); break;
    case StopJoin::AltF4: PressSystemKey(keys, VK_F4); break;
    case StopJoin::Escape: PressKey(keys, VK_ESCAPE); break;
    case StopJoin::TaskbarClose: CloseFromTaskbar(dialog); break;
    }

    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(DialogItem(dialog, CombineRows::cmdOK)) != FALSE; }));
    const std::string label = Text(DialogItem(dialog, CombineRows::lblCombine));
    std::smatch said;
    ASSERT_TRUE(std::regex_match(
        label, said,
        std::regex(R"(Combining : (.+)\r\nStopped\. (?:Pieces (\d+) to (\d+) remain|Piece (\d+) remains)\.)"
                   R"(\r\nCombine any remaining piece to continue\.)")))
        << label;
    EXPECT_EQ(said[1], base);
    const int firstLeft = std::stoi(said[2].matched ? said[2] : said[4]);
    const int lastLeft = std::stoi(said[3].matched ? said[3] : said[4]);
    EXPECT_EQ(lastLeft, Pieces);
    EXPECT_EQ(said[4].matched, firstLeft == Pieces);
    EXPECT_GE(firstLeft, copying);
    // Drawn whole below the path, each line broken at its spaces where it is too wide.
    const std::size_t pathEnd = label.find("\r\n");
    HWND labelWindow = DialogItem(dialog, CombineRows::lblCombine);
    EXPECT_TRUE(
        FindWrappedLines(PictureOf(labelWindow), label.substr(pathEnd + 2), DrawnLine(label.substr(0, pathEnd)).height))
        << "the label is not drawn whole; see "
        << SaveScreenshot(labelWindow, std::string("stopped-") + GetParam().name);
    EXPECT_TRUE(run.MessageBoxes().empty());
    EXPECT_TRUE(IsWindowEnabled(DialogItem(dialog, CombineRows::cmdAbout)));
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, CombineRows::cmdOK); }))
        << "the focus should be on OK";

    std::map<std::string, std::string> left;
    for (int ordinal = 1; ordinal < firstLeft; ++ordinal) left["big.bin.split.part"] += pieces[ordinal - 1];
    for (int ordinal = firstLeft; ordinal <= Pieces; ++ordinal)
        left[PieceName("big.bin", ordinal)] = pieces[ordinal - 1];
    EXPECT_EQ(Changes(left, FolderContents(folder.Path())), "");

    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(Changes(left, FolderContents(folder.Path())), "");
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedJoin,
                         ::testing::Values(StoppingJoin{"CloseBox", StopJoin::CloseBox},
                                           StoppingJoin{"AltF4", StopJoin::AltF4},
                                           StoppingJoin{"Escape", StopJoin::Escape},
                                           StoppingJoin{"TaskbarClose", StopJoin::TaskbarClose}),
                         [](const auto& info) { return std::string(info.param.name); });

// How the person answers the question before lost pieces are rebuilt.
enum class Rebuild { Yes, YesThenStop, No };

struct RebuildAnswer {
    const char* name;
    Rebuild answer;
};
void PrintTo(const RebuildAnswer& c, std::ostream* out)
{
    *out << c.name;
}

class RebuildingLostPieces : public ::testing::TestWithParam<RebuildAnswer> {};

// Where recovery files can rebuild the lost pieces, the combine asks first, with No the default,
// in front of its window. Yes: the label names the pieces while they are rebuilt; then the set is
// joined, and whole, and the pieces, their check file, the recovery files and the damaged copy
// go. Esc while they are rebuilt stops it: the label says that no piece was changed, and none
// was. No: the run ends with every file as it was.
TEST_P(RebuildingLostPieces, AsAnswered)
{
    const TwoPiecesLost set;
    ASSERT_TRUE(set.split);
    const auto before = FolderContents(set.files.Path());

    TesseloRun run("/Combine " + Quoted(PieceName(set.base, 1)));
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageText(box), RebuildPiecesQuestion("data", 1, 1, "\n\n"));
    EXPECT_EQ(Buttons(box), (std::vector<std::pair<int, std::string>>{{IDYES, "&Yes"}, {IDNO, "&No"}}));
    EXPECT_EQ(DefaultButton(box), IDNO);
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the dialog takes no input while the question is up";
    if (GetParam().answer == Rebuild::No) {
        Click(GetDlgItem(box, IDNO));
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_EQ(run.ExitCode(), 0u);
        EXPECT_EQ(Changes(before, FolderContents(set.files.Path())), "");
        return;
    }
    Click(GetDlgItem(box, IDYES));
    // A person who stops it as soon as it starts: the key waits for the program to look at its
    // input, which it does before it rebuilds anything and after each stretch of the rebuild.
    if (GetParam().answer == Rebuild::YesThenStop) PressKey(dialog, VK_ESCAPE);

    const std::string rebuilding = "Rebuilding : " + PieceName(set.base, 2) + "\r\nand 1 more";
    if (GetParam().answer == Rebuild::YesThenStop) {
        ASSERT_TRUE(WaitUntil([&] { return Look(dialog).okEnabled; })) << "the label reads " << Look(dialog).label;
        EXPECT_EQ(Look(dialog).label, rebuilding + "\r\nStopped: no piece was changed");
        EXPECT_TRUE(run.MessageBoxes().empty());
        EXPECT_EQ(Changes(before, FolderContents(set.files.Path())), "");
    } else {
        // The program answers between stretches of its work: the label is read as it stands then.
        EXPECT_TRUE(WaitUntil([&] { return Look(dialog).label == rebuilding; }))
            << "the label reads " << Look(dialog).label;
        ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); })) << "the label reads " << Look(dialog).label;
        EXPECT_EQ(Look(dialog).label, "Combining : " + set.base + "\r\nDone.");
        EXPECT_EQ(Changes({{"data", set.bytes}}, FolderContents(set.files.Path())), "");
    }
    Click(DialogItem(dialog, CombineRows::cmdOK));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, RebuildingLostPieces,
                         ::testing::Values(RebuildAnswer{"Yes", Rebuild::Yes},
                                           RebuildAnswer{"YesThenStop", Rebuild::YesThenStop},
                                           RebuildAnswer{"No", Rebuild::No}),
                         [](const auto& info) { return std::string(info.param.name); });

// An About window opened from the combine dialog by the keyboard gives the focus back to the
// About button when it is closed, however that is done, so that the keys work in the combine
// dialog again.
TEST(CombineDialogRun, AboutGivesTheFocusBack)
{
    TempFolder folder;
    // A set of one piece of one byte: the join is done at once.
    WriteWholeFile(PieceName(folder / "none", 1), "x");
    TesseloRun run("/Combine " + Quoted(PieceName(folder / "none", 1)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }));
    const HWND ok = DialogItem(dialog, CombineRows::cmdOK), aboutButton = DialogItem(dialog, CombineRows::cmdAbout);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == ok; }));
    PressKey(ok, VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == aboutButton; }));

    using Close = void (*)(HWND about);
    const struct {
        const char* how;
        Close close;
    } cases[] = {
        {"Enter", [](HWND about) { PressKey(DialogItem(about, AboutRows::Button1), VK_RETURN); }},
        {"Esc", [](HWND about) { PressKey(DialogItem(about, AboutRows::Button1), VK_ESCAPE); }},
        {"a click on OK", [](HWND about) { ClickWithMouse(DialogItem(about, AboutRows::Button1)); }},
        {"the close box", [](HWND about) { CloseWithCloseBox(about); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        PressKey(run.Focus(), VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return run.Dialogs(AboutCaption).size() == 1; })) << "no About window";
        const HWND about = run.Dialogs(AboutCaption).front();
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(about, AboutRows::Button1); }))
            << "the focus should be on the About window's OK";
        c.close(about);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(about); })) << "the About window is still up";
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == aboutButton; }))
            << "the focus should be back on the About button, not on window " << run.Focus();
    }

    PressKey(run.Focus(), VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == ok; }));
    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

// A path too wide for the label is drawn shortened in the middle, so that the file name shows:
// the line keeps its start and ends with "..." and the file name; the label's text stays whole.
TEST(CombineDialogRun, LongPathKeepsItsFileName)
{
    TempFolder folder;
    const std::string inner = folder / std::string(60, 'f');
    MakeFolder(inner);
    const std::string base = inner + "\\holiday-film.mkv";
    // One piece of one byte: the join is done at once.
    WriteWholeFile(PieceName(base, 1), "x");
    TesseloRun run("/Combine " + Quoted(PieceName(base, 1)));
    HWND dialog = run.WaitForDialog(CombineCaption);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }));
    HWND label = DialogItem(dialog, CombineRows::lblCombine);
    EXPECT_EQ(Text(label), "Combining : " + base + "\r\nDone.");

    const Picture drawn = PictureOf(label);
    ASSERT_FALSE(drawn.pixels.empty()) << "the label could not be seen on the screen";
    ASSERT_GT(DrawnLine("Combining : " + base).width, drawn.width) << "the whole line fits: nothing to shorten";
    const std::optional<POINT> start = FindDrawnText(drawn, "Combining : " + base.substr(0, 3));
    const std::optional<POINT> end = FindDrawnText(drawn, "...\\holiday-film.mkv");
    const std::optional<POINT> done = FindDrawnText(drawn, "Done.");
    ASSERT_TRUE(start && end && done) << "drawn: the start " << bool(start) << ", the file name " << bool(end)
                                      << ", Done. " << bool(done) << "; see "
                                      << SaveScreenshot(label, "long-path-label");
    EXPECT_EQ(start->x, 0);
    EXPECT_EQ(end->y, start->y) << "the file name is on the first line";
    EXPECT_GT(end->x, start->x);
    EXPECT_EQ(done->x, 0);
    EXPECT_GT(done->y, start->y);
    SaveScreenshot(label, "long-path-label");
}

}  // namespace
