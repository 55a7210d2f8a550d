// The three dialogs as they are on the screen, held against their layout tables at 96 dots per
// inch: client size, place on the screen, each control's kind, rectangle, text and tab stop, and
// the font of every control, asked inside the program. Also leaves a picture of each dialog.
#include "Driver.h"
#include "FontProbe.h"

#include "dialogs/About.h"
#include "dialogs/Combine.h"
#include "dialogs/frmTesselo.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Answers which font a window of the program uses, through FontProbe.dll hooked into the
// program's thread.
class FontProbe {
public:
    explicit FontProbe(DWORD threadId)
    {
        library_ = LoadLibraryA(TESSELO_FONT_PROBE_PATH);
        if (!library_) return;
        auto hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_, "FontProbeHook")));
        hook_ = SetWindowsHookExA(WH_GETMESSAGE, hook, library_, threadId);

        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Receive;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TesseloFontProbeAnswers";
        RegisterClassA(&windowClass);
        receiver_ = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr);
    }
    ~FontProbe()
    {
        if (receiver_) DestroyWindow(receiver_);
        if (hook_) UnhookWindowsHookEx(hook_);
        if (library_) FreeLibrary(library_);
    }

    bool Ready() const { return hook_ && receiver_; }

    // The font of a window of the program; nothing when it did not answer.
    std::unique_ptr<FontProbeAnswer> FontOf(HWND window)
    {
        answers.erase(window);
        PostMessageA(window, RegisterWindowMessageA(FontProbeMessage), reinterpret_cast<WPARAM>(receiver_), 0);
        WaitUntil([&] {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
            return answers.count(window) != 0;
        });
        if (!answers.count(window)) return nullptr;
        return std::make_unique<FontProbeAnswer>(answers[window]);
    }

private:
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data->dwData == FontProbeMessageId && data->cbData == sizeof(FontProbeAnswer))
                answers[reinterpret_cast<HWND>(wParam)] = *static_cast<const FontProbeAnswer*>(data->lpData);
            return TRUE;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    static std::map<HWND, FontProbeAnswer> answers;
    HMODULE library_ = nullptr;
    HHOOK hook_ = nullptr;
    HWND receiver_ = nullptr;
};
std::map<HWND, FontProbeAnswer> FontProbe::answers;

// The dialog font, made here as the program is meant to make it, for measuring text.
class DialogFontMeasure {
public:
    DialogFontMeasure()
        : dc_(GetDC(nullptr)),
          font_(CreateFontA(-DialogFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            DialogFontName)),
          previous_(SelectObject(dc_, font_))
    {
    }
    ~DialogFontMeasure()
    {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
        ReleaseDC(nullptr, dc_);
    }

    int Width(const char* text) const
    {
        SIZE size{};
        GetTextExtentPoint32A(dc_, text, lstrlenA(text), &size);
        return size.cx;
    }
    int WrappedHeight(const char* text, int width) const
    {
        RECT bounds{0, 0, width, 0};
        DrawTextA(dc_, text, -1, &bounds, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return bounds.bottom;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

const char* WindowClassOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return "Static";
    case ControlKind::Edit: return "Edit";
    case ControlKind::Button:
    case ControlKind::GroupBox: return "Button";
    case ControlKind::ProgressBar: return PROGRESS_CLASSA;
    }
    return "";
}

struct DialogCase {
    const char* name;
    const FormLayout* layout;
    const char* switchWord;  // with a path in a fresh folder, unless empty
    const char* file;        // what that path names
    const char* caption;     // the window's caption
};
// GoogleTest shows a case by its name (in a failure, in the list of tests).
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

class DialogLayout : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogLayout, MatchesItsTableAt96Dpi)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 96) << "the tables hold at 96 dots per inch";

    const FormLayout& layout = *GetParam().layout;
    TempFolder folder;
    const std::string file = folder / GetParam().file;
    const std::string switchWord = GetParam().switchWord;
    if (switchWord == "/Split") {
        WriteWholeFile(file, "bytes");
        StoreMaxSize("1440");
    }
    TesseloRun run(switchWord.empty() ? "" : switchWord + " \"" + file + "\"");
    HWND dialog = run.WaitForDialog(GetParam().caption);
    ASSERT_TRUE(dialog);
    // Settled: every tab stop is enabled (the combine dialog's once its join is over).
    ASSERT_TRUE(WaitUntil([&] {
        for (std::size_t index = 0; index < layout.controlCount; ++index)
            if ((layout.controls[index].flags & ControlFlag::TabStop) &&
                !IsWindowEnabled(DialogItem(dialog, static_cast<int>(index))))
                return false;
        return true;
    }));

    const SIZE client = ClientSize(dialog);
    EXPECT_EQ(client.cx, layout.clientWidth);
    EXPECT_EQ(client.cy, layout.clientHeight);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2) << "centred";
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2) << "centred";
    std::printf("%s: client %ldx%ld (table %dx%d)\n", GetParam().caption, client.cx, client.cy, layout.clientWidth,
                layout.clientHeight);

    const DialogFontMeasure measure;
    for (std::size_t index = 0; index < layout.controlCount; ++index) {
        const ControlLayout& entry = layout.controls[index];
        SCOPED_TRACE(entry.name);
        HWND control = DialogItem(dialog, static_cast<int>(index));
        ASSERT_TRUE(control);
        EXPECT_STREQ(ClassName(control).c_str(), WindowClassOf(entry.kind));

        int left = entry.left, top = entry.top, width = entry.width, height = entry.height;
        if (entry.parent != InWindow) {
            left += layout.controls[entry.parent].left;
            top += layout.controls[entry.parent].top;
        }
        if (entry.flags & ControlFlag::AutoSize) width = measure.Width(entry.text);
        if (entry.flags & ControlFlag::WordWrap) height = measure.WrappedHeight(entry.text, entry.width);
        const RECT actual = RectInDialog(control, dialog);
        EXPECT_EQ(actual.left, left);
        EXPECT_EQ(actual.top, top);
        EXPECT_EQ(actual.right - actual.left, width);
        EXPECT_EQ(actual.bottom - actual.top, height);
        std::printf("  %-10s at %3ld,%3ld size %3ldx%3ld (table %3d,%3d %3dx%3d)\n", entry.name, actual.left,
                    actual.top, actual.right - actual.left, actual.bottom - actual.top, left, top, entry.width,
                    entry.height);

        if (*entry.text) {
            EXPECT_EQ(Text(control), entry.text);
        }
        const bool tabStop = (GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0;
        EXPECT_EQ(tabStop, (entry.flags & ControlFlag::TabStop) != 0);
    }

    FontProbe probe(GetWindowThreadProcessId(dialog, nullptr));
    ASSERT_TRUE(probe.Ready()) << "cannot hook " << TESSELO_FONT_PROBE_PATH << " into the program";
    for (std::size_t index = 0; index <= layout.controlCount; ++index) {
        const bool isDialog = index == layout.controlCount;
        SCOPED_TRACE(isDialog ? "the dialog" : layout.controls[index].name);
        const std::unique_ptr<FontProbeAnswer> answer =
            probe.FontOf(isDialog ? dialog : DialogItem(dialog, static_cast<int>(index)));
        ASSERT_TRUE(answer) << "the program did not answer";
        ASSERT_TRUE(answer->hasFont) << "draws with the system font";
        EXPECT_STREQ(answer->font.lfFaceName, "MS Sans Serif");
        EXPECT_EQ(answer->font.lfHeight, -11);
        EXPECT_EQ(answer->font.lfWeight, FW_NORMAL);
        EXPECT_FALSE(answer->font.lfItalic);
    }

    EXPECT_FALSE(SaveScreenshot(dialog, std::string(GetParam().name) + "-dialog").empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLayout,
                         ::testing::Values(DialogCase{"split", &SplitSizeLayout, "/Split", "report.doc",
                                                      "Tesselo - report.doc"},
                                           DialogCase{"combine", &CombineLayout, "/Combine", "none.001.split", "Combine"},
                                           DialogCase{"about", &AboutLayout, "", "", "About Tesselo 1.1.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
