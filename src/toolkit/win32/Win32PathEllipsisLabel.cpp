// A PathEllipsis label: an owner-drawn static whose window text stays whole, drawn a line at a
// time, each line too wide for the label shortened in the middle so that its file name shows.
#include "Win32Windows.h"

#include <string>

void DrawPathEllipsisLabel(const DRAWITEMSTRUCT& item)
{
    // Read and drawn wide: DrawTextA reads its text in the code page of the font's character
    // set, not in the program's UTF-8, and would garble a name in another script.
    HWND label = item.hwndItem;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(label, text.data(), static_cast<int>(text.size()))));

    HDC dc = item.hDC;
    // The background and colours of the dialog's other labels.
    const auto background = reinterpret_cast<HBRUSH>(SendMessageA(
        GetParent(label), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
    if (background) FillRect(dc, &item.rcItem, background);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ previousFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);

    RECT line = item.rcItem;
    for (std::size_t start = 0; start <= text.size() && line.top < item.rcItem.bottom;) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::size_t length = end > start && text[end - 1] == L'\r' ? end - 1 - start : end - start;
        DrawTextW(dc, text.data() + start, static_cast<int>(length), &line,
                  DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_LEFT | DT_TOP);
        line.top += metrics.tmHeight;
        start = end + 1;
    }

    SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
}
