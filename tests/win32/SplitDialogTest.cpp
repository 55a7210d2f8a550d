// The split-size dialog of "/Split FILE", worked through its window: the remembered size,
// typing, Enter, Esc, Tab, Cancel, the close box and Alt+F4, the failure box, and what ends up
// on disk and in the registry.
#include "Driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The controls, by their place in the dialog's layout table.
constexpr int MaxSizeField = 0;
constexpr int OKButton = 2;
constexpr int CancelButton = 3;

class SplitDialog : public ::testing::Test {
protected:
    void SetUp() override { ForgetMaxSize(); }
    void TearDown() override { ForgetMaxSize(); }

    // Waits until the run's dialog is up with the focus in the size field, which is when a
    // person would start typing.
    HWND Open(TesseloRun& run)
    {
        HWND dialog = run.WaitForDialog("Tesselo");
        if (!dialog) return nullptr;
        field = DialogItem(dialog, MaxSizeField);
        WaitUntil([&] { return run.Focus() == field; });
        return dialog;
    }

    std::string SplitArguments() const { return "/Split \"" + source + "\""; }

    // The files in the folder besides the source.
    std::vector<std::string> Pieces() const
    {
        std::vector<std::string> names = FileNames(folder.Path());
        names.erase(std::remove(names.begin(), names.end(), "report.doc"), names.end());
        return names;
    }

    // Checks the pieces against the source: their names, their sizes and their bytes.
    void ExpectPieces(const std::string& bytes, const std::vector<std::size_t>& sizes) const
    {
        std::vector<std::string> names;
        for (std::size_t ordinal = 1; ordinal <= sizes.size(); ++ordinal)
            names.push_back("report.doc.00" + std::to_string(ordinal) + ".split");
        ASSERT_EQ(Pieces(), names);
        std::size_t offset = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(ReadWholeFile(folder / names[i]), bytes.substr(offset, sizes[i])) << names[i];
            offset += sizes[i];
        }
        EXPECT_EQ(offset, bytes.size());
        EXPECT_EQ(ReadWholeFile(source), bytes) << "the source changed";
    }

    TempFolder folder;
    const std::string source = folder / "report.doc";
    const std::string bytes = PatternBytes(2500, 7);
    HWND field = nullptr;
};

TEST_F(SplitDialog, EnterSplitsWithTheRememberedSize)
{
    WriteWholeFile(source, bytes);
    StoreMaxSize("1");
    TesseloRun run(SplitArguments());
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(run.Focus(), field) << "the size field should have the focus";
    EXPECT_EQ(Text(field), "1");
    DWORD selectionStart = 99, selectionEnd = 99;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), reinterpret_cast<LPARAM>(&selectionEnd));
    EXPECT_EQ(selectionStart, 0u);
    EXPECT_EQ(selectionEnd, 1u) << "the whole remembered size should be selected";

    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    ExpectPieces(bytes, {1024, 1024, 452});
    EXPECT_EQ(StoredMaxSize(), "1");
}

struct TypedSize {
    const char* name;
    const char* typed;
    std::vector<std::size_t> pieceSizes;
};

class TypedSizeSplit : public SplitDialog, public ::testing::WithParamInterface<TypedSize> {};

// What is typed replaces the remembered size (64 K, which would give a single piece), is used
// for the split and is remembered exactly as typed.
TEST_P(TypedSizeSplit, UsesAndRemembersTheTypedText)
{
    WriteWholeFile(source, bytes);
    StoreMaxSize("64");
    TesseloRun run(SplitArguments());
    ASSERT_TRUE(Open(run));
    Type(run.Focus(), GetParam().typed);
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == GetParam().typed; }))
        << "the field holds '" << Text(field) << "'";
    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    ExpectPieces(bytes, GetParam().pieceSizes);
    EXPECT_EQ(StoredMaxSize(), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TypedSizeSplit,
                         ::testing::Values(TypedSize{"Decimal", "2", {2048, 452}},
                                           TypedSize{"HexadecimalWithLeadingBlank", " $1", {1024, 1024, 452}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailedSplit {
    const char* name;
    const char* typed;
    bool sourceExists;
    const char* message;
};

class FailedSplitDialog : public SplitDialog, public ::testing::WithParamInterface<FailedSplit> {};

// The failure box comes up captioned with the title of a split run; once it is dismissed the
// dialog is back as it was, nothing is written or remembered, and Esc still ends the run.
TEST_P(FailedSplitDialog, ShowsTheFailureAndStaysOpen)
{
    if (GetParam().sourceExists) WriteWholeFile(source, bytes);
    StoreMaxSize("7");
    TesseloRun run(SplitArguments());
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    Type(run.Focus(), GetParam().typed);
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == GetParam().typed; }));
    PressKey(run.Focus(), VK_RETURN);

    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box) << "no failure box";
    EXPECT_EQ(Caption(box), "Tesselo");
    EXPECT_EQ(MessageText(box), GetParam().message);
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the dialog takes no input while the box is up";
    SaveScreenshot(box, std::string("failure-box-") + GetParam().name);

    Click(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(dialog); }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Text(field), GetParam().typed);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(StoredMaxSize(), "7");

    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; })) << "the focus should be back in the size field";
    PressKey(run.Focus(), VK_ESCAPE);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(StoredMaxSize(), "7");
    EXPECT_TRUE(Pieces().empty());
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedSplitDialog,
                         ::testing::Values(FailedSplit{"NotANumber", "12a", true, "'12a' is not a valid integer value."},
                                           FailedSplit{"MissingSource", "5", false, "File not found."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplitDialog, WithoutAPathOKDoesNothing)
{
    StoreMaxSize("9");
    TesseloRun run("/Split");
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(field), "9");
    PressKey(run.Focus(), VK_RETURN);
    Click(DialogItem(dialog, OKButton));
    ASSERT_TRUE(run.RunsOnFor(1000)) << "OK ended the run";
    EXPECT_TRUE(run.MessageBoxes().empty());
    EXPECT_EQ(run.Dialogs("Tesselo"), std::vector<HWND>{dialog});

    Click(DialogItem(dialog, CancelButton));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(StoredMaxSize(), "9");
}

// Ways to leave the dialog without splitting, each after a new size has been typed.
enum class Leave { Escape, CancelClick, EnterOnCancel, CloseBox, AltF4 };

struct Leaving {
    const char* name;
    Leave how;
};

class LeavingSplitDialog : public SplitDialog, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingSplitDialog, EndsTheRunWithoutSplittingOrSaving)
{
    WriteWholeFile(source, bytes);
    StoreMaxSize("3");
    TesseloRun run(SplitArguments());
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    Type(run.Focus(), "8");
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == "8"; }));

    switch (GetParam().how) {
    case Leave::Escape: PressKey(run.Focus(), VK_ESCAPE); break;
    case Leave::CancelClick: Click(DialogItem(dialog, CancelButton)); break;
    case Leave::EnterOnCancel:
        // Tab goes from the field to OK, then to Cancel; Enter then clicks Cancel, not OK.
        PressKey(run.Focus(), VK_TAB);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, OKButton); }));
        PressKey(run.Focus(), VK_TAB);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, CancelButton); }));
        PressKey(run.Focus(), VK_RETURN);
        break;
    case Leave::CloseBox: CloseWithCloseBox(dialog); break;
    case Leave::AltF4: PressSystemKey(run.Focus(), VK_F4); break;
    }
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(StoredMaxSize(), "3");
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingSplitDialog,
                         ::testing::Values(Leaving{"Escape", Leave::Escape}, Leaving{"CancelClick", Leave::CancelClick},
                                           Leaving{"EnterOnCancel", Leave::EnterOnCancel},
                                           Leaving{"CloseBox", Leave::CloseBox}, Leaving{"AltF4", Leave::AltF4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
