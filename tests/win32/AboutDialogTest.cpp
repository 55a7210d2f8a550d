// Starts without a recognised switch: the About box is the run's one window, touches no file,
// and Enter or Esc ends the run.
#include "Driver.h"

#include "dialogs/About.h"

#include <gtest/gtest.h>

namespace {

struct OtherStart {
    const char* name;
    const char* switchWord;  // followed by the path of a file, unless empty
    WORD closingKey;
};
// GoogleTest shows a case by its name (in a failure, in the list of tests).
void PrintTo(const OtherStart& c, std::ostream* out)
{
    *out << c.name;
}

class AboutStart : public ::testing::TestWithParam<OtherStart> {};

// The About box is the run's one window.
TEST_P(AboutStart, ShowsOnlyAbout)
{
    TempFolder folder;
    const std::string file = folder / "report.doc.001.split";
    WriteWholeFile(file, "piece");
    const std::string switchWord = GetParam().switchWord;
    TesseloRun run(switchWord.empty() ? "" : switchWord + " \"" + file + "\"");

    HWND about = run.WaitForDialog("About Tesselo " TESSELO_VERSION);
    ASSERT_TRUE(about);
    for (HWND window : run.VisibleWindows()) {
        if (ClassName(window) == "#32770") {
            EXPECT_EQ(window, about) << "another dialog: " << Caption(window);
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(about, AboutRows::Button1); }))
        << "the focus should be on OK";

    PressKey(run.Focus(), GetParam().closingKey);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"report.doc.001.split"});
}

INSTANTIATE_TEST_SUITE_P(Starts, AboutStart,
                         ::testing::Values(OtherStart{"NoArguments", "", VK_RETURN},
                                           OtherStart{"SplitInLowerCase", "/split", VK_ESCAPE},
                                           OtherStart{"CombinePlusLetter", "/Combinex", VK_RETURN}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
