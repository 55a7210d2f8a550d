// A source whose piece names would be longer than Windows opens (259 characters of the full
// path): the split-size dialog says so, naming the file, and writes nothing.
#include "Driver.h"

#include "dialogs/frmTesselo.h"
#include "failures/Failures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

}  // namespace

// Refused in the dialog, with every file as it was.
TEST(LongNameSplit, RefusedInDialog)
{
    TempFolder folder;
    const std::string prefix = folder / "";
    const std::string name(250 - prefix.size(), 'n');
    const std::string source = prefix + name;
    WriteWholeFile(source, PatternBytes(3000, 8));
    const auto before = FolderContents(folder.Path());
    StoreMaxSize("1");

    TesseloRun run("/Split \"" + source + "\"");
    HWND dialog = run.WaitForDialog("Tesselo - " + name);
    ASSERT_TRUE(dialog);
    HWND field = DialogItem(dialog, SplitSizeRows::txtMaxSize);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; }));
    PressKey(field, VK_RETURN);

    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box) << "no failure box";
    EXPECT_EQ(Caption(box), "Tesselo");
    std::string message = MessageText(box);
    // A word too long for a line is broken over lines.
    message.erase(std::remove(message.begin(), message.end(), '\n'), message.end());
    EXPECT_EQ(message, FailureBoxText(PieceNamesTooLong(name).Message()));
    ClickWithMouse(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(dialog); }));
    EXPECT_EQ(FolderContents(folder.Path()), before);

    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; }));
    PressKey(field, VK_ESCAPE);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(FolderContents(folder.Path()), before);
    ForgetMaxSize();
}
