// Close on the program's taskbar entry: the system sends it to the application window, the
// hidden owner of the dialogs, and it ends every kind of run as the close box of the run's main
// window does, with exit code 0 and the files and the remembered size as that close leaves them.
#include "Driver.h"

#include "dialogs/About.h"
#include "dialogs/Combine.h"
#include "dialogs/frmTesselo.h"
#include "failures/Failures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const std::string Source = PatternBytes(2500, 3);
const std::string FirstPiece = PatternBytes(1024, 4), SecondPiece = PatternBytes(700, 5);

// What is done in the run before its taskbar entry is closed.
enum class Before { TypeNewSize, WaitForTheJoin, OpenAboutWindows, Nothing };

struct TaskbarRun {
    const char* name;
    std::map<std::string, std::string> before;  // the folder's files before the run
    const char* switchWord;                     // followed by the path of `named`, unless empty
    const char* named;
    const char* caption;  // of the run's main window
    Before step;
    std::map<std::string, std::string> after;  // the folder's files once the run has ended
};

// The windows the taskbar lists for the program: its visible top-level windows that have no
// owner and are no tool windows.
std::vector<HWND> TaskbarEntries(const TesseloRun& run)
{
    std::vector<HWND> entries;
    for (HWND window : run.VisibleWindows())
        if (!GetWindow(window, GW_OWNER) && !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
            entries.push_back(window);
    return entries;
}

// Each run starts with a remembered size of 3 K.
class TaskbarClose : public ::testing::Test {
protected:
    void SetUp() override { StoreMaxSize("3"); }
    void TearDown() override { ForgetMaxSize(); }
};

class ClosedFromTaskbar : public TaskbarClose, public ::testing::WithParamInterface<TaskbarRun> {};

// Ends the run as the close box does.
TEST_P(ClosedFromTaskbar, EndsLikeCloseBox)
{
    const TaskbarRun& c = GetParam();
    TempFolder folder;
    for (const auto& [name, bytes] : c.before) WriteWholeFile(folder / name, bytes);
    const std::string switchWord = c.switchWord;
    TesseloRun run(switchWord.empty() ? "" : switchWord + " \"" + (folder / c.named) + "\"");
    HWND dialog = run.WaitForDialog(c.caption);
    ASSERT_TRUE(dialog);

    switch (c.step) {
    case Before::TypeNewSize: {
        HWND field = DialogItem(dialog, SplitSizeRows::txtMaxSize);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; }));
        Type(field, "8");
        ASSERT_TRUE(WaitUntil([&] { return Text(field) == "8"; }));
        break;
    }
    case Before::WaitForTheJoin:
    case Before::OpenAboutWindows:
        ASSERT_TRUE(WaitUntil([&] {
            return Text(DialogItem(dialog, CombineRows::lblCombine)).find("Done.") != std::string::npos &&
                   IsWindowEnabled(DialogItem(dialog, CombineRows::cmdAbout));
        }));
        if (c.step == Before::WaitForTheJoin) break;
        Click(DialogItem(dialog, CombineRows::cmdAbout));
        ASSERT_TRUE(WaitUntil([&] { return run.Dialogs("About Tesselo " TESSELO_VERSION).size() == 1; }));
        Click(DialogItem(dialog, CombineRows::cmdAbout));
        ASSERT_TRUE(WaitUntil([&] { return run.Dialogs("About Tesselo " TESSELO_VERSION).size() == 2; }));
        // One of them closed: hidden, it goes with the run too.
        Click(DialogItem(run.Dialogs("About Tesselo " TESSELO_VERSION).front(), AboutRows::Button1));
        ASSERT_TRUE(WaitUntil([&] { return run.Dialogs("About Tesselo " TESSELO_VERSION).size() == 1; }));
        break;
    case Before::Nothing: break;
    }

    HWND application = ApplicationWindowOf(dialog);
    ASSERT_TRUE(application) << "the dialog has no owner";
    EXPECT_EQ(TaskbarEntries(run), std::vector<HWND>{application}) << "the program's one entry in the taskbar";
    CloseFromTaskbar(dialog);
    ASSERT_TRUE(run.WaitForExit()) << "the run goes on after Close on its taskbar entry";
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(Changes(c.after, FolderContents(folder.Path())), "");
    EXPECT_EQ(StoredMaxSize(), "3");
}

INSTANTIATE_TEST_SUITE_P(Runs, ClosedFromTaskbar,
                         ::testing::Values(
                             // As Cancel: nothing split, the typed size not remembered.
                             TaskbarRun{"SplitSizeDialog",
                                        {{"report.doc", Source}},
                                        "/Split",
                                        "report.doc",
                                        "Tesselo - report.doc",
                                        Before::TypeNewSize,
                                        {{"report.doc", Source}}},
                             TaskbarRun{"CombineAfterJoin",
                                        {{"report.doc.001.split", FirstPiece}, {"report.doc.002.split", SecondPiece}},
                                        "/Combine",
                                        "report.doc.001.split",
                                        "Combine",
                                        Before::WaitForTheJoin,
                                        {{"report.doc", FirstPiece + SecondPiece}}},
                             TaskbarRun{"CombineWithAboutOpen",
                                        {{"report.doc.001.split", FirstPiece}},
                                        "/Combine",
                                        "report.doc.001.split",
                                        "Combine",
                                        Before::OpenAboutWindows,
                                        {{"report.doc", FirstPiece}}},
                             TaskbarRun{"AboutDialog",
                                        {{"report.doc", Source}},
                                        "",
                                        "",
                                        "About Tesselo " TESSELO_VERSION,
                                        Before::Nothing,
                                        {{"report.doc", Source}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// While a failure box is up its dialog takes nothing, and neither does the taskbar entry: the
// box stays until it is answered, the run goes on with its dialog, and Close then ends it.
TEST_F(TaskbarClose, WaitsUntilAFailureBoxIsAnswered)
{
    TempFolder folder;
    TesseloRun run("/Split \"" + (folder / "missing.doc") + "\"");
    HWND dialog = run.WaitForDialog("Tesselo - missing.doc");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, SplitSizeRows::txtMaxSize); }));
    PressKey(run.Focus(), VK_RETURN);
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageText(box), FailureBoxText(InOutErrorMessage(ErrorFileNotFound)));

    CloseFromTaskbar(dialog);
    ASSERT_TRUE(run.RunsOnFor(1000)) << "Close on the taskbar entry ended the run behind its failure box";
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_TRUE(IsWindowVisible(dialog));

    Click(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(dialog); }));
    ASSERT_TRUE(run.RunsOnFor(500));
    CloseFromTaskbar(dialog);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_TRUE(FileNames(folder.Path()).empty());
    EXPECT_EQ(StoredMaxSize(), "3");
}

}  // namespace
