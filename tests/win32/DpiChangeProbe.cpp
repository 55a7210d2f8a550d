// A message hook that LayoutTest places in Tesselo's thread to tell a dialog that it has moved to
// a monitor of another resolution, as Windows tells it: Wine gives every screen one resolution,
// and WM_DPICHANGED carries a pointer, which a message from another process cannot.
//
// The test posts the message "TesseloDpiChange" to a dialog of the program, with the new
// resolution in the low word of wParam and the present one in the high word. The hook sends the
// dialog WM_DPICHANGED with the rectangle Windows would suggest, the window's scaled from the
// present resolution to the new one, here DpiChangeShift pixels right and down of where it is.
#include "DpiChangeProbe.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK DpiChangeHook(int code, WPARAM removed, LPARAM lParam)
{
    MSG* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removed == PM_REMOVE && message->message == RegisterWindowMessageA(DpiChangeMessage)) {
        const int dpi = LOWORD(message->wParam), present = HIWORD(message->wParam);
        RECT frame{};
        GetWindowRect(message->hwnd, &frame);
        RECT suggested{frame.left + DpiChangeShift, frame.top + DpiChangeShift, 0, 0};
        suggested.right = suggested.left + MulDiv(frame.right - frame.left, dpi, present);
        suggested.bottom = suggested.top + MulDiv(frame.bottom - frame.top, dpi, present);
        SendMessageA(message->hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        message->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removed, lParam);
}
