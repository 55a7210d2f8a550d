// The application object's side on Win32: the application window, the message loop, the
// failure boxes.
#include "FocusReturn.h"
#include "Win32Windows.h"
#include "WindowSlot.h"

#include "toolkit/Application.h"
#include "toolkit/Platform.h"

#include <shobjidl.h>
#include <vector>

namespace {

constexpr const char* ApplicationClass = "TesseloApplication";

Form* mainForm = nullptr;
bool handlerBusy = false;
bool progressShown = false;

// Close on the program's taskbar entry (the application window's Close) closes the main window
// as its close box does: the program ends, or its running job stops. While a box is up the main
// window is disabled, and Close does nothing until the box is answered. The application window
// itself stays until the program ends.
LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CLOSE) return DefWindowProcA(window, message, wParam, lParam);
    if (mainForm && IsWindowEnabled(WindowOf(*mainForm))) SendMessageA(WindowOf(*mainForm), WM_CLOSE, 0, 0);
    return 0;
}

bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// The show state the starter asked for.
int StartShowState()
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return SW_SHOWNORMAL;
    if (startup.wShowWindow == SW_SHOWMAXIMIZED) return SW_SHOWMAXIMIZED;
    if (startup.wShowWindow == SW_SHOWMINNOACTIVE) return SW_SHOWMINNOACTIVE;
    return SW_SHOWNORMAL;
}

// Input that asks the busy main form to stop: Esc (turned into the request here), and what
// the window turns into WM_CLOSE or a click of its cancel button (Alt+F4, the close box, a
// click on the cancel button). Any other input is dropped.
bool LetThrough(const MSG& message)
{
    const bool modified = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0;
    switch (message.message) {
    case WM_KEYDOWN:
        if (message.wParam == VK_ESCAPE && !modified) Application::Guard([] { mainForm->OnStopRequest(); });
        return false;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return message.wParam == VK_F4;
    default: break;
    }
    if (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCXBUTTONDBLCLK) return true;
    if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
        const int cancel = ControlWith(mainForm->Layout(), ControlFlag::CancelButton);
        return cancel >= 0 && message.hwnd == ControlWindow(*mainForm, cancel);
    }
    return false;
}

// The taskbar button's progress, where the system offers it.
ITaskbarList3* Taskbar()
{
    static ITaskbarList3* taskbar = [] {
        ITaskbarList3* list = nullptr;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                    reinterpret_cast<void**>(&list))))
            return static_cast<ITaskbarList3*>(nullptr);
        list->HrInit();
        return list;
    }();
    return taskbar;
}

// Places and shows the main window once, in the state the starter asked for.
void ShowMainWindow()
{
    if (!mainForm || mainForm->Window().Visible()) return;
    ShowWindow(ApplicationWindow(), SW_SHOWNOACTIVATE);
    const int state = StartShowState();
    mainForm->Window().ShowCentred(state != SW_SHOWMINNOACTIVE);
    if (state != SW_SHOWNORMAL) ShowWindow(WindowOf(*mainForm), state);
}

// The dialog a message belongs to, for the keyboard handling of dialogs.
HWND DialogOf(HWND window)
{
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    char className[16] = "";
    if (root) GetClassNameA(root, className, sizeof className);
    return lstrcmpA(className, "#32770") == 0 ? root : nullptr;
}

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM windows)
{
    if (window != ApplicationWindow() && IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// A message box owned by the application, with the program's other windows disabled until it
// is dismissed; returns the button that dismissed it. The focus is back where it was after it.
int ShowApplicationBox(const std::string& text, const std::string& caption, UINT style)
{
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
    const FocusReturn focus;
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled) EnableWindow(window, FALSE);

    const int answer = MessageBoxA(ApplicationWindow(), text.c_str(), caption.c_str(), style);

    for (HWND window : disabled) EnableWindow(window, TRUE);
    focus.GiveBack();
    return answer;
}

}  // namespace

bool IsMainWindow(HWND window)
{
    return mainForm && WindowOf(*mainForm) == window;
}

bool HandlerBusy()
{
    return handlerBusy;
}

bool ProgressShown()
{
    return progressShown;
}

HWND ApplicationWindow()
{
    static HWND window = [] {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ApplicationProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconA(instance, "MAINICON");
        windowClass.lpszClassName = ApplicationClass;
        RegisterClassA(&windowClass);
        return CreateWindowExA(0, ApplicationClass, Application::Title().c_str(),
                               WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                               GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                               nullptr, instance, nullptr);
    }();
    return window;
}

HFONT DialogFont()
{
    static HFONT font = [] {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return CreateFontA(-MulDiv(DialogFontPixels, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           DialogFontName);
    }();
    return font;
}

// The font's line height does not grow in step with the resolution (at 144 dots per inch it
// is 20 pixels where 13 * 1.5 would be 19.5): the layout follows the line height, so that
// the labels' lines stack as they do at 96 dots per inch.
int Scaled(int pixels)
{
    static const int lineHeight = [] {
        HDC screen = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(screen, DialogFont());
        TEXTMETRICA metrics{};
        GetTextMetricsA(screen, &metrics);
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
        return static_cast<int>(metrics.tmHeight);
    }();
    return MulDiv(pixels, lineHeight, DialogLineHeight);
}

namespace Platform {

std::string ProgramFileName()
{
    std::string name(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

void SetApplicationTitle(const std::string& title)
{
    SetWindowTextA(ApplicationWindow(), title.c_str());
}

void RunMessageLoop(Form& form)
{
    // Apart from the windows of other runs open at the same time.
    const WindowSlot slot;
    SetOffsetFromCentre(form, slot.Offset());
    mainForm = &form;
    Application::Guard([&] { form.OnShow(); });
    // A window put up while OnShow was busy (the combine's progress) was activated with its
    // controls still disabled: its focus goes to the first tab stop that OnShow left enabled.
    if (form.Window().Visible() && StartShowState() != SW_SHOWMINNOACTIVE) FocusFirstTabStop(WindowOf(form));
    ShowMainWindow();

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        HWND dialog = DialogOf(message.hwnd);
        if (dialog && IsDialogMessageA(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    mainForm = nullptr;
}

void PostEndRequest()
{
    PostQuitMessage(0);
}

void HandleWaitingEvents()
{
    if (!mainForm) return;
    ShowMainWindow();
    handlerBusy = true;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (IsInput(message.message) && !LetThrough(message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    handlerBusy = false;
}

void ShowProgress(int percent)
{
    if (!progressShown) {
        progressShown = true;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    }
    if (ITaskbarList3* taskbar = Taskbar()) taskbar->SetProgressValue(ApplicationWindow(), percent, 100);
}

void EndProgress()
{
    if (!progressShown) return;
    progressShown = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    if (ITaskbarList3* taskbar = Taskbar()) taskbar->SetProgressState(ApplicationWindow(), TBPF_NOPROGRESS);
}

void ShowFailureBox(const std::string& text, const std::string& caption)
{
    ShowApplicationBox(text, caption, MB_OK | MB_ICONERROR);
}

bool AskQuestion(const std::string& text, const std::string& caption)
{
    return ShowApplicationBox(text, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

CodeLocation LocateCode(const void* address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const char*>(address), &module))
        module = GetModuleHandleA(nullptr);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    const std::string name = path;
    const std::size_t folderEnd = name.find_last_of('\\');
    return {folderEnd == std::string::npos ? name : name.substr(folderEnd + 1),
            reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module)};
}

void ShowUnhandledFailureBox(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), "Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace Platform
