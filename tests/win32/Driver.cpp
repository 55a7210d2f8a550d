/*
 * Runs the program as a process of its own and works it from outside, as a user would. Windows are
 * found by process id, class and caption, and their contents are read with messages that have a
 * time limit. Keys, characters and button clicks are posted, so those calls return before the
 * program has acted and the test must wait for the effect, for instance with WaitUntil. TesseloRun
 * holds the process and ends it when destroyed. The settings functions read and write values under
 * one registry key.
 */
#include "Driver.h"

#include "dialogs/About.h"
#include "dialogs/Combine.h"
#include "dialogs/Verify.h"
#include "dialogs/frmTesselo.h"
#include "toolkit/win32/ControlIds.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <commctrl.h>

namespace {

// How long a message to the program may wait for an answer before the test takes it as hung. A
// join answers between its flushes, and on a busy disk one flush can take seconds: the limit
// leaves room for that, and the wait is not cut short by Windows' own idea of a hung program.
constexpr UINT AnswerLimit = 20000;

// The window's answer comes back through result, so an answer of 0 is not taken for a failure. On
// failure, IsWindow tells a program that is stuck from one whose window has gone.
DWORD_PTR Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, AnswerLimit, &result))
        throw std::runtime_error(IsWindow(window) ? "the program did not answer message " + std::to_string(message)
                                                  : std::string("the window is gone: the program has ended"));
    return result;
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM search)
{
    auto& into = *reinterpret_cast<WindowSearch*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == into.processId && IsWindowVisible(window)) into.found.push_back(window);
    // TRUE keeps the enumeration going, so that it gathers all matching windows and not just the
    // first.
    return TRUE;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMilliseconds)
{
    // The condition is tested before the time, so it is tried at least once even with a limit of
    // 0. The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 milliseconds.
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > limitMilliseconds) return false;
        Sleep(20);
    }
}

std::string ProgramPath()
{
    return HostPath(TESSELO_EXE_PATH);
}

std::string Changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    // Stays empty when both maps are the same. Entries gone or changed come first, in the order of
    // their names, then the new ones.
    std::string changes;
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end()) changes += name + " is gone\n";
        else if (now->second != bytes)
            changes += name + " changed from " + std::to_string(bytes.size()) + " bytes to " +
                       (now->second == "<held>" ? "held by a program" : std::to_string(now->second.size()) + " bytes") +
                       "\n";
    }
    for (const auto& entry : after)
        if (!before.count(entry.first)) changes += entry.first + " is new\n";
    return changes;
}

namespace {

constexpr const char* SettingsKey = "Software\\Oxwald\\Tesselo";

void StoreSetting(const char* valueName, const std::string& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create the settings key");
    // The size of a REG_SZ value includes its terminating null, hence the 1 added.
    const LONG result = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>(text.size() + 1));
    // Closed before the result is looked at, so that the handle is not left open when this throws.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) throw std::runtime_error(std::string("cannot store ") + valueName);
}

std::optional<std::string> StoredSetting(const char* valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    char data[1024];
    DWORD size = sizeof data, type = 0;
    // A value that does not fit in the buffer gives an error here, and so counts as not stored.
    const LONG result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    // The registry returns the bytes as they were written, with or without a terminating null.
    // Taking them by size and then cutting at the first null handles both.
    const std::string stored(data, size);
    return stored.substr(0, stored.find('\0'));
}

}  // namespace

void StoreMaxSize(const std::string& text)
{
    StoreSetting("MaxSize", text);
}

void StoreRecoveryPieces(const std::string& text)
{
    StoreSetting("RecoveryPieces", text);
}

void ForgetMaxSize()
{
    // Deletes the whole key, so a stored RecoveryPieces goes together with MaxSize. The result is
    // ignored, so a key that does not exist is no error.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, SettingsKey);
}

std::optional<std::string> StoredMaxSize()
{
    return StoredSetting("MaxSize");
}

std::optional<std::string> StoredRecoveryPieces()
{
    return StoredSetting("RecoveryPieces");
}

TesseloRun::TesseloRun(const std::string& arguments, const std::string& program)
{
    // The quotes keep a program path with spaces together as one argument.
    std::string commandLine = "\"" + program + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_))
        throw std::runtime_error("cannot start " + program + " (error " + std::to_string(GetLastError()) + ")");
}

TesseloRun::TesseloRun(const std::wstring& arguments, const std::string& program)
{
    const std::wstring wideProgram(program.begin(), program.end());  // the build's paths are ASCII
    std::wstring commandLine = L"\"" + wideProgram + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, so it must be given a buffer that can be
    // changed. If the start fails, the constructor throws and the destructor does not run.
    if (!CreateProcessW(wideProgram.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_))
        throw std::runtime_error("cannot start " + program + " (error " + std::to_string(GetLastError()) + ")");
}

TesseloRun::~TesseloRun()
{
    if (Running()) {
        // TerminateProcess returns before the process has ended, so the wait that follows gives it
        // time to go before the next step of the test.
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, StepLimit);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

std::vector<HWND> TesseloRun::VisibleWindows() const
{
    WindowSearch search{process_.dwProcessId, {}};
    // EnumWindows returns only after its last callback, so the search can live on the stack.
    EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> TesseloRun::Dialogs(const std::string& caption) const
{
    // "#32770" is the class Windows gives to dialogs and message boxes alike, so message boxes
    // have to be left out separately.
    std::vector<HWND> dialogs;
    for (HWND window : VisibleWindows())
        if (ClassName(window) == "#32770" && !IsMessageBox(window) && Caption(window) == caption)
            dialogs.push_back(window);
    return dialogs;
}

HWND TesseloRun::WaitForDialog(const std::string& caption) const
{
    HWND dialog = nullptr;
    // Also stops when the program ends, rather than waiting out the limit. The result is then
    // null, as it is when time runs out, and callers must check for it.
    WaitUntil([&] {
        const std::vector<HWND> found = Dialogs(caption);
        dialog = found.empty() ? nullptr : found.front();
        return dialog != nullptr || !Running();
    });
    return dialog;
}

std::vector<HWND> TesseloRun::MessageBoxes() const
{
    std::vector<HWND> boxes;
    for (HWND window : VisibleWindows())
        if (IsMessageBox(window)) boxes.push_back(window);
    return boxes;
}

HWND TesseloRun::WaitForMessageBox() const
{
    HWND box = nullptr;
    WaitUntil([&] {
        const std::vector<HWND> boxes = MessageBoxes();
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr || !Running();
    });
    return box;
}

HWND TesseloRun::Focus() const
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Asks about the program's first thread, so focus in a window of another thread would not be
    // reported.
    if (!GetGUIThreadInfo(process_.dwThreadId, &info)) return nullptr;
    return info.hwndFocus;
}

bool TesseloRun::Running() const
{
    // With a limit of 0 this only looks: the handle is signalled once the process has ended.
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool TesseloRun::WaitForExit(DWORD limitMilliseconds) const
{
    return WaitForSingleObject(process_.hProcess, limitMilliseconds) == WAIT_OBJECT_0;
}

DWORD TesseloRun::ExitCode() const
{
    // A program that still runs also gives STILL_ACTIVE, so wait for the exit before relying on
    // the code.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

bool TesseloRun::RunsOnFor(DWORD milliseconds) const
{
    // True comes only after the full time has passed, false as soon as the program ends.
    return !WaitForExit(milliseconds);
}

std::string ClassName(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Caption(HWND window)
{
    char caption[1024] = "";
    // For a window of another process this reads the caption that Windows keeps, without sending a
    // message. It does not wait on a busy program, but it cannot read the text of a control there;
    // Text does that.
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

std::string Text(HWND window)
{
    if (!window) throw std::runtime_error("no such control");
    // WM_GETTEXT counts the terminating null in the buffer size but not in its answer. For "Join"
    // the length is 4, the buffer 5 and the answer 4, so the resize drops the null.
    std::string text(Ask(window, WM_GETTEXTLENGTH) + 1, '\0');
    text.resize(Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    return text;
}

HWND DialogItem(HWND dialog, int index)
{
    return GetDlgItem(dialog, FirstControlId + index);
}

HWND DialogItem(HWND dialog, const ControlLayout& row)
{
    // The row is recognised by its address, not its contents, so it must be a reference into one
    // of these layouts; a copy ends in the exception. Its index in the layout is also its offset
    // from FirstControlId.
    for (const FormLayout* layout : {&SplitSizeLayout, &CombineLayout, &VerifyLayout, &AboutLayout})
        for (std::size_t index = 0; index < layout->controlCount; ++index)
            if (&layout->Control(index) == &row) return DialogItem(dialog, static_cast<int>(index));
    throw std::logic_error(std::string("No dialog has the control ") + row.name + ".");
}

bool IsMessageBox(HWND window)
{
    if (ClassName(window) != "#32770") return false;
    // A message box is told from other dialogs by a push button with one of these standard ids. A
    // box with neither, such as one with Retry and Cancel, does not count.
    for (int id : {IDOK, IDYES}) {
        HWND button = GetDlgItem(window, id);
        if (button && ClassName(button) == "Button") return true;
    }
    return false;
}

std::string MessageText(HWND box)
{
    // The message is the one static control with text; the other one holds the icon.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassName(child) == "Static" && !Text(child).empty()) return Text(child);
    return {};
}

std::vector<std::pair<int, std::string>> Buttons(HWND dialog)
{
    // Check boxes, radio buttons and group boxes are of class "Button" too, so they are listed
    // with the push buttons.
    std::vector<std::pair<int, std::string>> buttons;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassName(child) == "Button" && IsWindowVisible(child))
            buttons.emplace_back(GetDlgCtrlID(child), Text(child));
    return buttons;
}

int DefaultButton(HWND dialog)
{
    // The button type is a number in the low bits of the style, not a set of flags, so it is
    // masked out and compared whole.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassName(child) == "Button" && IsWindowVisible(child) &&
            (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(child);
    return 0;
}

RECT RectInDialog(HWND control, HWND dialog)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // A RECT is laid out as two points, so both corners are converted in one call from the screen
    // to the dialog's client area.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

SIZE ClientSize(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int ProgressMax(HWND bar)
{
    // FALSE asks for the upper limit as the answer. The 0 means that no structure is to be filled
    // in.
    return static_cast<int>(Ask(bar, PBM_GETRANGE, FALSE, 0));
}

int ProgressPosition(HWND bar)
{
    return static_cast<int>(Ask(bar, PBM_GETPOS));
}

void PressKey(HWND target, WORD virtualKey)
{
    if (!target) throw std::runtime_error("no window to press a key in");
    // The low word of lParam is the repeat count and the scan code starts at bit 16. On release,
    // bits 30 and 31 say that the key was down and is going up. For Enter, scan code 0x1C, that
    // makes 0x001C0001 and then 0xC01C0001.
    const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | scanCode);
    PostMessageA(target, WM_KEYUP, virtualKey, 1 | scanCode | (1L << 30) | (1UL << 31));
}

void PressSystemKey(HWND target, WORD virtualKey)
{
    if (!target) throw std::runtime_error("no window to press a key in");
    const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    // Bit 29 says that Alt is held. Posting does not change the keyboard state itself, so a
    // program that asks for it with GetKeyState would not see Alt down.
    const LPARAM altDown = 1L << 29;
    PostMessageA(target, WM_SYSKEYDOWN, virtualKey, 1 | scanCode | altDown);
    PostMessageA(target, WM_SYSKEYUP, virtualKey, 1 | scanCode | altDown | (1L << 30) | (1UL << 31));
}

void Type(HWND target, const std::string& text)
{
    if (!target) throw std::runtime_error("no window to type in");
    // Without the cast, a byte above 127 would be sign-extended where char is signed: 0xE9 would
    // arrive as 0xFFFFFFE9.
    for (char c : text) PostMessageA(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void Click(HWND button)
{
    if (!button) throw std::runtime_error("no button to click");
    // Posted, not sent: a click that opens a modal dialog would otherwise hold the test until that
    // dialog closed.
    PostMessageA(button, BM_CLICK, 0, 0);
}

void CloseWithCloseBox(HWND window)
{
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

HWND ApplicationWindowOf(HWND dialog)
{
    return GetWindow(dialog, GW_OWNER);
}

void CloseFromTaskbar(HWND dialog)
{
    // The close command goes to the owner of the dialog, not to the dialog itself as in
    // CloseWithCloseBox.
    HWND application = ApplicationWindowOf(dialog);
    if (!application) throw std::runtime_error("the dialog has no owner to close from the taskbar");
    PostMessageA(application, WM_SYSCOMMAND, SC_CLOSE, 0);
}

namespace {

// Mouse input at the middle of a window, given to the system as a person's hand gives it.
void MouseInput(HWND window, std::initializer_list<DWORD> buttons)
{
    if (!window) throw std::runtime_error("no window to move the mouse to");
    RECT rect{};
    GetWindowRect(window, &rect);
    // Absolute positions run from 0 to 65535 across the screen.
    const auto scale = [](LONG at, int extent) { return static_cast<LONG>((at * 65536 + extent / 2) / extent); };
    // The first input only moves the mouse. One more follows for each button event, at the same
    // place, so a click takes three.
    std::vector<INPUT> inputs(1 + buttons.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].type = INPUT_MOUSE;
        // A middle at 400 on a screen 800 wide becomes 32768, half of the range.
        inputs[i].mi.dx = scale((rect.left + rect.right) / 2, GetSystemMetrics(SM_CXSCREEN));
        inputs[i].mi.dy = scale((rect.top + rect.bottom) / 2, GetSystemMetrics(SM_CYSCREEN));
        inputs[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (i ? buttons.begin()[i - 1] : 0);
    }
    // Passing them in one call keeps other input from getting in between. A smaller count means
    // that the system refused some.
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        throw std::runtime_error("the mouse input was not taken");
}

}  // namespace

void ClickWithMouse(HWND control)
{
    // Unlike Click, this reaches whatever window lies on top at that point, so the control must
    // not be covered.
    MouseInput(control, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

void MoveMouseTo(HWND window)
{
    MouseInput(window, {});
}

HCURSOR CursorShown()
{
    CURSORINFO info{};
    info.cbSize = sizeof info;
    // Reports the cursor on the screen whichever program set it, while GetCursor would tell only
    // of the calling thread.
    return GetCursorInfo(&info) ? info.hCursor : nullptr;
}

bool AnswersWithin(HWND window, UINT milliseconds)
{
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so an answer shows just that the window's thread handles messages.
    // Unlike Ask, this gives up early when Windows already takes the program as hung.
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &result) != 0;
}

void AskToRedraw(HWND window)
{
    // Only marks the window and its children as needing paint; the program paints when it next
    // handles its messages. Redrawn tells when that is done.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool Redrawn(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    // Looks at direct children only, not at windows inside them.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetUpdateRect(child, nullptr, FALSE)) return false;
    return true;
}
