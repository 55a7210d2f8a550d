// The dialogs as they are on the screen, held against their layout tables at 96 dots per inch:
// client size, place on the screen, each control's kind, rectangle, text and tab stop, and the
// font of every control, asked inside the program. At 96, 120, 144 and 192 dots per inch every
// text is drawn whole and no control lies over another, and the combine label draws whole the
// widest lines it can be given. At 96, 144 and 192, whether the dialog opens there or moves
// there from a monitor of another resolution, each control lies where the table puts it, scaled,
// and every text is read whole from the screen. Also leaves a picture of each dialog.
#include "CombineLabelEndings.h"
#include "DpiChangeProbe.h"
#include "DrawnText.h"
#include "Driver.h"
#include "FontProbe.h"

#include "dialogs/About.h"
#include "dialogs/Combine.h"
#include "dialogs/Verify.h"
#include "dialogs/frmTesselo.h"
#include "jobs/SplitFile.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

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

// The dialog font as the program is meant to make it at 96 dots per inch.
LOGFONTA DialogFontAt96Dpi()
{
    LOGFONTA font{};
    font.lfHeight = -DialogFontPixels;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, DialogFontName, LF_FACESIZE);
    return font;
}

// A font made here as the program makes it, for measuring text.
class DialogFontMeasure {
public:
    explicit DialogFontMeasure(const LOGFONTA& font = DialogFontAt96Dpi())
        : dc_(GetDC(nullptr)), font_(CreateFontIndirectA(&font)), previous_(SelectObject(dc_, font_))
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
    // The size of a text as DrawText draws it with these flags, within this width.
    SIZE Drawn(const std::string& text, int width, UINT flags) const
    {
        RECT bounds{0, 0, width, 0};
        DrawTextA(dc_, text.c_str(), -1, &bounds, DT_CALCRECT | DT_NOPREFIX | flags);
        return {bounds.right, bounds.bottom};
    }
    int LineHeight() const
    {
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc_, &metrics);
        return metrics.tmHeight;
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
void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

const DialogCase Dialogs[] = {
    {"split", &SplitSizeLayout, "/Split", "report.doc", "Tesselo - report.doc"},
    {"combine", &CombineLayout, "/Combine", "none.001.split", "Combine"},
    {"about", &AboutLayout, "", "", "About Tesselo " TESSELO_VERSION},
    {"verify", &VerifyLayout, "/Verify", "report.doc.001.split", "Verify"},
};

// Starts the run of a dialog, with its file in the folder, and waits until the dialog has
// settled: every tab stop is enabled (the combine dialog's once its join is over). The dialog,
// or nullptr when it did not come.
HWND OpenSettled(const DialogCase& dialogCase, const TempFolder& folder, std::unique_ptr<TesseloRun>& run)
{
    const FormLayout& layout = *dialogCase.layout;
    const std::string file = folder / dialogCase.file;
    const std::string switchWord = dialogCase.switchWord;
    if (switchWord == "/Split") {
        WriteWholeFile(file, "bytes");
        StoreMaxSize("1440");
    }
    // A set of one piece, joined at once.
    if (switchWord == "/Combine") WriteWholeFile(file, "x");
    // A set of two pieces with its check file, verified at once.
    if (switchWord == "/Verify") {
        WriteWholeFile(folder / "report.doc", PatternBytes(1500, 1));
        SplitReceiver toTheEnd;
        SplitFile(folder / "report.doc", "1", toTheEnd);
    }
    run = std::make_unique<TesseloRun>(switchWord.empty() ? "" : switchWord + " \"" + file + "\"");
    HWND dialog = run->WaitForDialog(dialogCase.caption);
    if (!dialog) return nullptr;
    const bool settled = WaitUntil([&] {
        for (std::size_t index = 0; index < layout.controlCount; ++index)
            if ((layout.Control(index).flags & ControlFlag::TabStop) &&
                !IsWindowEnabled(DialogItem(dialog, static_cast<int>(index))))
                return false;
        return true;
    });
    return settled ? dialog : nullptr;
}

class DialogLayout : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogLayout, MatchesItsTableAt96Dpi)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 96) << "the tables hold at 96 dots per inch";

    const FormLayout& layout = *GetParam().layout;
    TempFolder folder;
    std::unique_ptr<TesseloRun> run;
    HWND dialog = OpenSettled(GetParam(), folder, run);
    ASSERT_TRUE(dialog);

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
        const ControlLayout& entry = layout.Control(index);
        SCOPED_TRACE(entry.name);
        HWND control = DialogItem(dialog, static_cast<int>(index));
        ASSERT_TRUE(control);
        EXPECT_STREQ(ClassName(control).c_str(), WindowClassOf(entry.kind));

        int left = entry.left, top = entry.top, width = entry.width, height = entry.height;
        if (entry.parent != InWindow) {
            left += entry.parent->left;
            top += entry.parent->top;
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
            // A field's label marks its first letter as its mnemonic.
            const std::string marked = entry.flags & ControlFlag::FieldLabel ? "&" : "";
            EXPECT_EQ(Text(control), marked + entry.text);
        }
        const bool tabStop = (GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0;
        EXPECT_EQ(tabStop, (entry.flags & ControlFlag::TabStop) != 0);
    }

    FontProbe probe(GetWindowThreadProcessId(dialog, nullptr));
    ASSERT_TRUE(probe.Ready()) << "cannot hook " << TESSELO_FONT_PROBE_PATH << " into the program";
    for (std::size_t index = 0; index <= layout.controlCount; ++index) {
        const bool isDialog = index == layout.controlCount;
        SCOPED_TRACE(isDialog ? "the dialog" : layout.Control(index).name);
        const std::unique_ptr<FontProbeAnswer> answer = probe.FontOf(
            isDialog ? dialog : DialogItem(dialog, static_cast<int>(index)));
        ASSERT_TRUE(answer) << "the program did not answer";
        ASSERT_TRUE(answer->hasFont) << "draws with the system font";
        EXPECT_STREQ(answer->font.lfFaceName, "MS Sans Serif");
        EXPECT_EQ(answer->font.lfHeight, -11);
        EXPECT_EQ(answer->font.lfWeight, FW_NORMAL);
        EXPECT_FALSE(answer->font.lfItalic);
    }

    EXPECT_FALSE(SaveScreenshot(dialog, std::string(GetParam().name) + "-dialog").empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLayout, ::testing::ValuesIn(Dialogs),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen resolution that programs started from now on see: Wine reads it, as a program
// starts, from LogPixels in HKCU\Control Panel\Desktop. What was there before comes back when
// it goes, for the other tests.
class ScreenResolution {
public:
    explicit ScreenResolution(DWORD dpi)
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            nullptr, &key_, nullptr) != ERROR_SUCCESS)
            return;
        DWORD size = sizeof previous_;
        hadValue_ = RegQueryValueExA(key_, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&previous_), &size) ==
                    ERROR_SUCCESS;
        set_ = Write(dpi);
    }
    ~ScreenResolution()
    {
        if (!key_) return;
        if (hadValue_) Write(previous_);
        else RegDeleteValueA(key_, "LogPixels");
        RegCloseKey(key_);
    }
    ScreenResolution(const ScreenResolution&) = delete;
    ScreenResolution& operator=(const ScreenResolution&) = delete;

    bool Set() const { return set_; }

private:
    bool Write(DWORD dpi) const
    {
        return RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
               ERROR_SUCCESS;
    }

    HKEY key_ = nullptr;
    DWORD previous_ = 0;
    bool hadValue_ = false;
    bool set_ = false;
};

// True when `inner` lies wholly inside `outer`.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class DialogAtResolution : public ::testing::TestWithParam<std::tuple<DialogCase, int>> {};

// At the screen's resolution the font grows with it, and the layout with the font's real line
// height: each text is whole in its control as the program's font draws it (measured here with
// that font, asked inside the program), no control lies over another, and each lies inside its
// window and its group box, below the group box's caption.
TEST_P(DialogAtResolution, TextsWholeNoOverlap)
{
    const DialogCase& dialogCase = std::get<0>(GetParam());
    const int dpi = std::get<1>(GetParam());
    const FormLayout& layout = *dialogCase.layout;
    const ScreenResolution resolution(dpi);
    ASSERT_TRUE(resolution.Set()) << "cannot set the resolution in the registry";
    TempFolder folder;
    std::unique_ptr<TesseloRun> run;
    HWND dialog = OpenSettled(dialogCase, folder, run);
    ASSERT_TRUE(dialog);

    FontProbe probe(GetWindowThreadProcessId(dialog, nullptr));
    ASSERT_TRUE(probe.Ready()) << "cannot hook " << TESSELO_FONT_PROBE_PATH << " into the program";
    const std::unique_ptr<FontProbeAnswer> font = probe.FontOf(dialog);
    ASSERT_TRUE(font && font->hasFont) << "the program did not tell its font";
    ASSERT_EQ(font->font.lfHeight, -MulDiv(DialogFontPixels, dpi, 96)) << "the font does not grow with the resolution";
    const DialogFontMeasure measure(font->font);
    const int line = measure.LineHeight();
    const SIZE client = ClientSize(dialog);
    std::printf("%s at %d dpi: line %d, client %ldx%ld\n", dialogCase.caption, dpi, line, client.cx, client.cy);

    std::vector<RECT> rects;
    for (std::size_t index = 0; index < layout.controlCount; ++index)
        rects.push_back(RectInDialog(DialogItem(dialog, static_cast<int>(index)), dialog));
    for (std::size_t index = 0; index < layout.controlCount; ++index) {
        const ControlLayout& entry = layout.Control(index);
        SCOPED_TRACE(entry.name);
        HWND control = DialogItem(dialog, static_cast<int>(index));
        const RECT& rect = rects[index];
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        std::printf("  %-10s at %3ld,%3ld size %3dx%3d\n", entry.name, rect.left, rect.top, width, height);

        EXPECT_TRUE(Inside(rect, RECT{0, 0, client.cx, client.cy})) << "outside the window";
        if (entry.parent != InWindow) {
            const RECT& box = rects[ControlIndex(layout, *entry.parent)];
            EXPECT_TRUE(Inside(rect, box)) << "outside " << entry.parent->name;
            EXPECT_GE(rect.top, box.top + line) << "over the caption of " << entry.parent->name;
        }
        for (std::size_t other = index + 1; other < layout.controlCount; ++other) {
            const ControlLayout& otherEntry = layout.Control(other);
            if (otherEntry.parent == &entry || entry.parent == &otherEntry) continue;
            RECT common{};
            EXPECT_FALSE(IntersectRect(&common, &rect, &rects[other])) << "lies over " << otherEntry.name;
        }

        const std::string text = Text(control);
        switch (entry.kind) {
        case ControlKind::Label: {
            // Drawn as the static control draws it: broken at word boundaries, or line by line;
            // a field's label draws the mark of its mnemonic as the underline of the next letter.
            const std::string drawnText = entry.flags & ControlFlag::FieldLabel ? text.substr(1) : text;
            const SIZE drawn = measure.Drawn(drawnText, width, entry.flags & ControlFlag::WordWrap ? DT_WORDBREAK : 0);
            EXPECT_LE(drawn.cy, height) << "the last line of '" << drawnText << "' is cut off";
            // A PathEllipsis label shortens a line too long for it.
            if (!(entry.flags & ControlFlag::PathEllipsis)) {
                EXPECT_LE(drawn.cx, width) << "'" << drawnText << "' is cut off at the right";
            }
            break;
        }
        case ControlKind::Button: {
            // Within the button's edges and its focus rectangle, two pixels and one more each side.
            const SIZE drawn = measure.Drawn(text, 0, DT_SINGLELINE);
            EXPECT_LE(drawn.cx + 6, width) << "'" << text << "' does not fit its button";
            EXPECT_LE(drawn.cy + 6, height) << "'" << text << "' does not fit its button";
            break;
        }
        case ControlKind::GroupBox:
            EXPECT_LT(measure.Drawn(text, 0, DT_SINGLELINE).cx, width) << "the caption does not fit";
            break;
        case ControlKind::Edit: {
            RECT inside{};
            GetClientRect(control, &inside);
            EXPECT_GE(inside.bottom, line) << "the field is lower than a line of its text";
            break;
        }
        case ControlKind::ProgressBar: break;
        }
    }

    EXPECT_FALSE(SaveScreenshot(dialog, std::string(dialogCase.name) + "-" + std::to_string(dpi) + "dpi").empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogAtResolution,
                         ::testing::Combine(::testing::ValuesIn(Dialogs), ::testing::Values(96, 120, 144)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "dpi";
                         });

class CombineLabelAtResolution : public ::testing::TestWithParam<int> {};

// The combine label draws all it is given inside itself: the path on its first row, shortened in
// the middle so that its file name shows, and each line below it whole, broken at its spaces
// where it is too wide. The texts are given to the label of a real join; a set large enough to
// end in them cannot be made here.
TEST_P(CombineLabelAtResolution, DrawsEveryLineWhole)
{
    const int dpi = GetParam();
    const ScreenResolution resolution(dpi);
    ASSERT_TRUE(resolution.Set()) << "cannot set the resolution in the registry";
    TempFolder folder;
    std::unique_ptr<TesseloRun> run;
    HWND dialog = OpenSettled(Dialogs[1], folder, run);
    ASSERT_TRUE(dialog);
    HWND label = DialogItem(dialog, CombineRows::lblCombine);
    const std::string base = folder / "none";
    const std::string pathLine = "Combining : " + base;
    ASSERT_EQ(Text(label), pathLine + "\r\nDone.");
    const int rowHeight = DrawnLine(pathLine, dpi).height;
    ASSERT_GT(DrawnLine(pathLine, dpi).width, RectInDialog(label, dialog).right - RectInDialog(label, dialog).left)
        << "the path fits: nothing to shorten";

    for (std::size_t index = 0; index < std::size(CombineLabelEndings); ++index) {
        const char* ending = CombineLabelEndings[index];
        SCOPED_TRACE(ending);
        const std::string text = pathLine + "\r\n" + ending;
        const std::wstring wide(text.begin(), text.end());
        SendMessageW(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        ASSERT_EQ(Text(label), text);
        const Picture drawn = PictureOf(label);
        ASSERT_FALSE(drawn.pixels.empty()) << "the label could not be seen on the screen";
        const std::string picture = "combine-label-" + std::to_string(dpi) + "dpi-" + std::to_string(index + 1);

        const std::optional<POINT> start = FindDrawnText(drawn, "Combining : " + base.substr(0, 3), dpi);
        const std::optional<POINT> name = FindDrawnText(drawn, "...\\none", dpi);
        ASSERT_TRUE(start && name) << "drawn: the start of the path " << bool(start) << ", its file name " << bool(name)
                                   << "; see " << SaveScreenshot(label, picture);
        EXPECT_EQ(start->x, 0);
        EXPECT_EQ(start->y, 0);
        EXPECT_EQ(name->y, 0) << "the file name is on the first row";
        EXPECT_TRUE(FindWrappedLines(drawn, ending, rowHeight, dpi))
            << "not drawn whole below the path; see " << SaveScreenshot(label, picture);
        SaveScreenshot(label, picture);
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, CombineLabelAtResolution, ::testing::Values(96, 144),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

INSTANTIATE_TEST_SUITE_P(Dialogs192Dpi, DialogAtResolution,
                         ::testing::Combine(::testing::ValuesIn(Dialogs), ::testing::Values(192)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "dpi";
                         });

// Tells a dialog of the program that its resolution has changed, through DpiChangeProbe.dll
// hooked into the program's thread.
class DpiChange {
public:
    explicit DpiChange(DWORD threadId)
    {
        library_ = LoadLibraryA(TESSELO_DPI_CHANGE_PROBE_PATH);
        if (!library_) return;
        auto hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_, "DpiChangeHook")));
        hook_ = SetWindowsHookExA(WH_GETMESSAGE, hook, library_, threadId);
    }
    ~DpiChange()
    {
        if (hook_) UnhookWindowsHookEx(hook_);
        if (library_) FreeLibrary(library_);
    }

    bool Ready() const { return hook_; }
    void Tell(HWND dialog, int dpi, int present) const
    {
        PostMessageA(dialog, RegisterWindowMessageA(DpiChangeMessage), MAKEWPARAM(dpi, present), 0);
    }

private:
    HMODULE library_ = nullptr;
    HHOOK hook_ = nullptr;
};

// The dialog font as the program is meant to make it at a resolution.
LOGFONTA DialogFontAt(int dpi)
{
    LOGFONTA font = DialogFontAt96Dpi();
    font.lfHeight = -MulDiv(DialogFontPixels, dpi, 96);
    return font;
}

// The table's pixels at a resolution, as the dialog manager scales dialog units: across as the
// dialog font's alphabet widens from its width at 96 dots per inch, down as its line grows from
// DialogLineHeight.
class TableScale {
public:
    explicit TableScale(int dpi) : measure(DialogFontAt(dpi)) {}

    int Across(int pixels) const
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        return MulDiv(pixels, measure.Width(alphabet), DialogFontMeasure().Width(alphabet));
    }
    int Down(int pixels) const { return MulDiv(pixels, measure.LineHeight(), DialogLineHeight); }

    const DialogFontMeasure measure;
};

// Where its table puts a control at a resolution; a label as wide as its line, or as high as its
// lines, in the font of that resolution.
RECT ScaledRect(const ControlLayout& entry, const TableScale& scale)
{
    int left = entry.left, top = entry.top;
    if (entry.parent != InWindow) {
        left += entry.parent->left;
        top += entry.parent->top;
    }
    int width = scale.Across(entry.width), height = scale.Down(entry.height);
    if (entry.flags & ControlFlag::AutoSize) width = scale.measure.Width(entry.text);
    if (entry.flags & ControlFlag::WordWrap) height = scale.measure.WrappedHeight(entry.text, width);
    return {scale.Across(left), scale.Down(top), scale.Across(left) + width, scale.Down(top) + height};
}

Picture PartOf(const Picture& picture, const RECT& part)
{
    Picture result{part.right - part.left, part.bottom - part.top, {}};
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) result.pixels.push_back(picture.At(x, y));
    return result;
}

// Whether a control's text is drawn whole on the screen, read from a picture of its dialog: a
// label's lines from its top-left corner, a button's inside its edges, a group box's caption on
// its top line. A label that shortens paths is left to the combine label's own test.
void ExpectTextDrawnWhole(const Picture& window, HWND control, const ControlLayout& entry, const RECT& rect, int dpi,
                         int line)
{
    const std::string text = Text(control);
    if (text.empty()) return;
    switch (entry.kind) {
    case ControlKind::Label:
        if (entry.flags & ControlFlag::PathEllipsis) return;
        if (entry.flags & ControlFlag::FieldLabel) {
            const std::optional<POINT> at = FindDrawnLabel(PartOf(window, rect), text, dpi);
            ASSERT_TRUE(at) << "'" << text << "' is not drawn whole";
            EXPECT_EQ(at->x, 0);
            EXPECT_EQ(at->y, 0);
        } else {
            EXPECT_TRUE(FindWrappedLines(PartOf(window, rect), text, 0, dpi)) << "'" << text << "' is not drawn whole";
        }
        break;
    case ControlKind::Button: {
        // Inside the edges and the focus rectangle.
        const int edge = MulDiv(4, line, DialogLineHeight);
        const RECT inside{rect.left + edge, rect.top + edge, rect.right - edge, rect.bottom - edge};
        EXPECT_TRUE(FindDrawnText(PartOf(window, inside), text, dpi)) << "'" << text << "' is not drawn whole";
        break;
    }
    case ControlKind::GroupBox: {
        const RECT caption{rect.left, rect.top, rect.right - 3, rect.top + line};
        EXPECT_TRUE(FindDrawnText(PartOf(window, caption), text, dpi)) << "'" << text << "' is not drawn whole";
        break;
    }
    case ControlKind::Edit:
    case ControlKind::ProgressBar: break;
    }
}

// Holds a dialog against its table at a resolution: the client area and every control where the
// table puts them at that resolution, the font of each, and every text whole on the screen.
void ExpectLaidOutAt(HWND dialog, const FormLayout& layout, int dpi, FontProbe& probe, const std::string& picture)
{
    const TableScale scale(dpi);
    const int line = scale.measure.LineHeight();
    const SIZE client = ClientSize(dialog);
    EXPECT_EQ(client.cx, scale.Across(layout.clientWidth));
    EXPECT_EQ(client.cy, scale.Down(layout.clientHeight));
    std::printf("%s at %d dpi: line %d, client %ldx%ld\n", Caption(dialog).c_str(), dpi, line, client.cx, client.cy);

    const std::unique_ptr<FontProbeAnswer> font = probe.FontOf(dialog);
    ASSERT_TRUE(font && font->hasFont) << "the program did not tell its font";
    EXPECT_EQ(font->font.lfHeight, -MulDiv(DialogFontPixels, dpi, 96));

    const Picture window = PictureOf(dialog);
    ASSERT_FALSE(window.pixels.empty()) << "the dialog could not be seen on the screen";
    for (std::size_t index = 0; index < layout.controlCount; ++index) {
        const ControlLayout& entry = layout.Control(index);
        SCOPED_TRACE(entry.name);
        HWND control = DialogItem(dialog, static_cast<int>(index));
        const RECT expected = ScaledRect(entry, scale), actual = RectInDialog(control, dialog);
        std::printf("  %-10s at %3ld,%3ld size %3ldx%3ld (table scaled %3ld,%3ld %3ldx%3ld)\n", entry.name, actual.left,
                    actual.top, actual.right - actual.left, actual.bottom - actual.top, expected.left, expected.top,
                    expected.right - expected.left, expected.bottom - expected.top);
        EXPECT_TRUE(EqualRect(&actual, &expected)) << "not where the table puts it";
        const std::unique_ptr<FontProbeAnswer> controlFont = probe.FontOf(control);
        ASSERT_TRUE(controlFont && controlFont->hasFont) << "draws with the system font";
        EXPECT_EQ(controlFont->font.lfHeight, font->font.lfHeight);
        ExpectTextDrawnWhole(window, control, entry, actual, dpi, line);
    }
    if (::testing::Test::HasFailure()) SaveScreenshot(dialog, picture);
}

class DialogScaled : public ::testing::TestWithParam<std::tuple<DialogCase, int>> {};

// A dialog opened at the screen's resolution, aware of each monitor's, lays out its table
// scaled to it: each control where the table puts it, every text whole.
TEST_P(DialogScaled, WhereItsTablePutsIt)
{
    const DialogCase& dialogCase = std::get<0>(GetParam());
    const int dpi = std::get<1>(GetParam());
    const ScreenResolution resolution(dpi);
    ASSERT_TRUE(resolution.Set()) << "cannot set the resolution in the registry";
    TempFolder folder;
    std::unique_ptr<TesseloRun> run;
    HWND dialog = OpenSettled(dialogCase, folder, run);
    ASSERT_TRUE(dialog);
    // Wine tells no second version of the awareness; the manifest's test reads which it asks for.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(dialog)),
              DPI_AWARENESS_PER_MONITOR_AWARE)
        << "not aware of each monitor's resolution";

    FontProbe probe(GetWindowThreadProcessId(dialog, nullptr));
    ASSERT_TRUE(probe.Ready()) << "cannot hook " << TESSELO_FONT_PROBE_PATH << " into the program";
    ExpectLaidOutAt(dialog, *dialogCase.layout, dpi, probe,
                    std::string(dialogCase.name) + "-scaled-" + std::to_string(dpi) + "dpi");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogScaled,
                         ::testing::Combine(::testing::ValuesIn(Dialogs), ::testing::Values(96, 144, 192)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "dpi";
                         });

class DialogDpiChange : public ::testing::TestWithParam<DialogCase> {};

// A dialog moved to a monitor of another resolution takes the place the system suggests and lies
// out its table again at the new resolution, in the font made for it; back at 96 dots per inch it
// is exactly as it was.
TEST_P(DialogDpiChange, LaidOutAgainAtTheNewResolution)
{
    const ScreenResolution resolution(96);
    ASSERT_TRUE(resolution.Set()) << "cannot set the resolution in the registry";
    TempFolder folder;
    std::unique_ptr<TesseloRun> run;
    HWND dialog = OpenSettled(GetParam(), folder, run);
    ASSERT_TRUE(dialog);
    FontProbe probe(GetWindowThreadProcessId(dialog, nullptr));
    ASSERT_TRUE(probe.Ready()) << "cannot hook " << TESSELO_FONT_PROBE_PATH << " into the program";
    const DpiChange change(GetWindowThreadProcessId(dialog, nullptr));
    ASSERT_TRUE(change.Ready()) << "cannot hook " << TESSELO_DPI_CHANGE_PROBE_PATH << " into the program";
    // In the top-left corner, so that it stays on the screen at twice its size.
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    const FormLayout& layout = *GetParam().layout;
    int present = 96;
    for (const int dpi : {144, 192, 96}) {
        SCOPED_TRACE(std::to_string(present) + " to " + std::to_string(dpi) + " dpi");
        RECT before{};
        GetWindowRect(dialog, &before);
        const LONG width = TableScale(dpi).Across(layout.clientWidth);
        change.Tell(dialog, dpi, present);
        ASSERT_TRUE(WaitUntil([&] { return ClientSize(dialog).cx == width; })) << "not laid out again";
        RECT after{};
        GetWindowRect(dialog, &after);
        EXPECT_EQ(after.left, before.left + DpiChangeShift) << "not where the system suggests";
        EXPECT_EQ(after.top, before.top + DpiChangeShift) << "not where the system suggests";
        ExpectLaidOutAt(dialog, layout, dpi, probe,
                        std::string(GetParam().name) + "-changed-" + std::to_string(dpi) + "dpi");
        present = dpi;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogDpiChange, ::testing::ValuesIn(Dialogs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
