// A message hook that LayoutTest places in Tesselo's thread: it tells, from inside the program,
// which font a window of the program uses. A font handle (WM_GETFONT) means something only in
// the process that made it, and Wine does not carry WM_GETFONT between processes at all, so the
// question has to be asked in the program itself.
//
// The test posts the message "TesseloFontProbe" to a window of the program, with its own
// window in wParam; the hook answers with WM_COPYDATA holding a FontProbeAnswer.
#include "FontProbe.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK FontProbeHook(int code, WPARAM removed, LPARAM lParam)
{
    MSG* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removed == PM_REMOVE && message->message == RegisterWindowMessageA(FontProbeMessage)) {
        FontProbeAnswer answer{};
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(message->hwnd, WM_GETFONT, 0, 0));
        answer.hasFont = font && GetObjectA(font, sizeof answer.font, &answer.font) == sizeof answer.font;
        COPYDATASTRUCT data{FontProbeMessageId, sizeof answer, &answer};
        SendMessageA(reinterpret_cast<HWND>(message->wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(message->hwnd),
                     reinterpret_cast<LPARAM>(&data));
        message->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removed, lParam);
}
