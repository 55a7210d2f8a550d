// The split dialog's fields as a screen reader and the keyboard find them: each field's label
// lies right before it among the dialog's windows, so that the system's accessibility names the
// field by the label and gives the label's mnemonic as its shortcut, and Alt with that letter
// goes to the field from anywhere in the dialog.
#include "Driver.h"

#include "dialogs/frmTesselo.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>

namespace {

// A string the accessibility interface answers, as UTF-8; empty when it answers none.
std::string Answer(HRESULT result, BSTR text)
{
    if (FAILED(result) || !text) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    SysFreeString(text);
    utf8.resize(std::max(length, 1) - 1);
    return utf8;
}

// What a screen reader reads of a window: its name and keyboard shortcut.
struct Accessible {
    std::string name, shortcut;
};

Accessible AccessibleOf(HWND window)
{
    Accessible read;
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return read;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    HRESULT result = accessible->get_accName(self, &text);
    read.name = Answer(result, text);
    text = nullptr;
    result = accessible->get_accKeyboardShortcut(self, &text);
    read.shortcut = Answer(result, text);
    accessible->Release();
    return read;
}

class SizeFieldAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        StoreMaxSize("1440");
        WriteWholeFile(source, bytes);
    }
    void TearDown() override
    {
        ForgetMaxSize();
        CoUninitialize();
    }

    // Waits until the dialog is up with the focus in the size field.
    HWND Open(TesseloRun& run)
    {
        HWND dialog = run.WaitForDialog("Tesselo - report.doc");
        if (!dialog) return nullptr;
        field = DialogItem(dialog, SplitSizeRows::txtMaxSize);
        label = DialogItem(dialog, SplitSizeRows::Label1);
        return WaitUntil([&] { return run.Focus() == field; }) ? dialog : nullptr;
    }

    TempFolder folder;
    const std::string source = folder / "report.doc";
    const std::string bytes = PatternBytes(2500, 3);
    HWND field = nullptr, label = nullptr;
};

// Each field's label comes right before it, marks its first letter as its mnemonic and reads as
// before; a screen reader names the field by it, with Alt and that letter as its shortcut. The tab
// order is the table's: the size, the recovery pieces, OK, Cancel.
TEST_F(SizeFieldAccess, NamedByItsLabel)
{
    TesseloRun run("/Split \"" + source + "\"");
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    HWND recovery = DialogItem(dialog, SplitSizeRows::txtRecoveryPieces);
    const struct {
        HWND field, label;
        const char *shown, *name, *shortcut;
    } fields[] = {
        {field, label, "&Max size (K):", "Max size (K):", "Alt+M"},
        {recovery, DialogItem(dialog, SplitSizeRows::lblRecoveryPieces),
         "&Recovery pieces:", "Recovery pieces:", "Alt+R"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(GetWindow(f.field, GW_HWNDPREV), f.label) << "the label is not right before the field";
        EXPECT_EQ(Text(f.label), f.shown);
        EXPECT_FALSE(GetWindowLongA(f.label, GWL_STYLE) & SS_NOPREFIX) << "the label shows its '&'";
        const Accessible read = AccessibleOf(f.field);
        EXPECT_EQ(read.name, f.name);
        EXPECT_EQ(read.shortcut, f.shortcut);
    }

    std::vector<HWND> tabOrder{GetNextDlgTabItem(dialog, nullptr, FALSE)};
    for (int stop = 0; stop < 4; ++stop) tabOrder.push_back(GetNextDlgTabItem(dialog, tabOrder.back(), FALSE));
    EXPECT_EQ(tabOrder, (std::vector<HWND>{field, recovery, DialogItem(dialog, SplitSizeRows::cmdOK),
                                           DialogItem(dialog, SplitSizeRows::cmdCancel), field}));
    PressKey(run.Focus(), VK_ESCAPE);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"report.doc"});
}

// From the buttons, Alt+R goes to the recovery pieces and Alt+M back to the size field with its
// whole text selected: what is typed then replaces the size, and Enter splits with it.
TEST_F(SizeFieldAccess, AltMGoesToTheField)
{
    TesseloRun run("/Split \"" + source + "\"");
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    for (const ControlLayout* stop :
         {&SplitSizeRows::txtRecoveryPieces, &SplitSizeRows::cmdOK, &SplitSizeRows::cmdCancel}) {
        PressKey(run.Focus(), VK_TAB);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, *stop); })) << stop->name;
    }
    // Alt+R goes to the recovery pieces, Alt+M back to the size.
    PressSystemKey(run.Focus(), 'R');
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, SplitSizeRows::txtRecoveryPieces); }))
        << "Alt+R did not go to the recovery pieces";
    PressSystemKey(run.Focus(), 'M');
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; })) << "Alt+M did not go to the size field";
    Type(field, "1");
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == "1"; })) << "the field holds '" << Text(field) << "'";
    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);

    const std::vector<std::string> pieces{"report.doc.001.split", "report.doc.002.split", "report.doc.003.split"};
    std::vector<std::string> expected{"report.doc"};
    expected.insert(expected.end(), pieces.begin(), pieces.end());
    expected.push_back("report.doc.split.sha256");
    ASSERT_EQ(FileNames(folder.Path()), expected);
    std::string joined;
    for (const std::string& piece : pieces) joined += ReadWholeFile(folder / piece);
    EXPECT_EQ(ReadWholeFile(folder / pieces[0]).size(), 1024u);
    EXPECT_EQ(joined, bytes);
    EXPECT_EQ(ReadWholeFile(source), bytes);
    EXPECT_EQ(StoredMaxSize(), "1");
}

}  // namespace
