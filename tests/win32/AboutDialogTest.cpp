// Starts without a recognised switch: the About box is the run's one window, touches no file,
// takes no Esc, and Enter ends the run.
#include "Driver.h"

#include <gtest/gtest.h>

namespace {

constexpr int AboutOKButton = 6;

struct OtherStart {
    const char* name;
    const char* switchWord;  // followed by the path of a file, unless empty
};

class AboutStart : public ::testing::TestWithParam<OtherStart> {};

TEST_P(AboutStart, ShowsOnlyTheAboutBox)
{
    TempFolder folder;
    const std::string file = folder / "report.doc.001.split";
    WriteWholeFile(file, "piece");
    const std::string switchWord = GetParam().switchWord;
    TesseloRun run(switchWord.empty() ? "" : switchWord + " \"" + file + "\"");

    HWND about = run.WaitForDialog("About Tesselo 1.1.0");
    ASSERT_TRUE(about);
    EXPECT_TRUE(run.Dialogs("Tesselo").empty());
    EXPECT_TRUE(run.Dialogs("Combine").empty());
    EXPECT_TRUE(run.MessageBoxes().empty());
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(about, AboutOKButton); }))
        << "the focus should be on OK";

    PressKey(run.Focus(), VK_ESCAPE);
    ASSERT_TRUE(run.RunsOnFor(700)) << "Esc ended the run";
    EXPECT_TRUE(IsWindowVisible(about));

    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"report.doc.001.split"});
}

INSTANTIATE_TEST_SUITE_P(Starts, AboutStart,
                         ::testing::Values(OtherStart{"NoArguments", ""}, OtherStart{"SplitInLowerCase", "/split"},
                                           OtherStart{"CombineWithALetterAppended", "/Combinex"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
