// What a busy handler lets through of the input that waits: only the requests to stop.
#include "Win32Windows.h"

#include "toolkit/Application.h"

// Sorts waiting messages for a busy handler: IsInput picks out keyboard and mouse messages, and
// LetThroughWhileBusy says which of those may still reach their windows.
bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

bool LetThroughWhileBusy(const MSG& message, Form& mainForm)
{
    // Alt needs no test here, since Alt+Esc arrives as WM_SYSKEYDOWN.
    const bool modified = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0;
    switch (message.message) {
    case WM_KEYDOWN:
        if (message.wParam == VK_ESCAPE && !modified) Application::Guard([&] { mainForm.OnStopRequest(); });
        return false;
    case WM_SYSKEYDOWN:
    // Alt+F4 ends in WM_CLOSE, which DialogProcedure turns into a stop request while a handler is
    // busy.
    case WM_SYSKEYUP: return message.wParam == VK_F4;
    default: break;
    }
    if (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCXBUTTONDBLCLK) return true;
    if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
        const int cancel = ControlWith(mainForm.Layout(), ControlFlag::CancelButton);
        // The button needs both press and release to send the WM_COMMAND that asks to stop.
        return cancel >= 0 && message.hwnd == ControlWindow(mainForm, cancel);
    }
    return false;
}
