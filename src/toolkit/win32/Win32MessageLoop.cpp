// The message loop: shows the main window once as the starter asked, and hands each message to
// its window; while a handler is busy, the waiting events are handled as they come.
#include "Win32Windows.h"
#include "WindowSlot.h"

#include "toolkit/Application.h"
#include "toolkit/Platform.h"

namespace {

Form* mainForm = nullptr;
bool handlerBusy = false;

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

}  // namespace

Form* MainForm()
{
    return mainForm;
}

bool IsMainWindow(HWND window)
{
    return mainForm && WindowOf(*mainForm) == window;
}

bool HandlerBusy()
{
    return handlerBusy;
}

namespace Platform {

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
        if (IsInput(message.message) && !LetThroughWhileBusy(message, *mainForm)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    handlerBusy = false;
}

}  // namespace Platform
