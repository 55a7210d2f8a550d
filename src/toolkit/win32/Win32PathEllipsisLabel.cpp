// A PathEllipsis label: an owner-drawn static whose window text stays whole, drawn a line at a
// time. A line that holds a path and is too wide for the label is shortened in the middle so that
// its file name shows; any other line too wide breaks at its spaces into rows.
#include "Win32Windows.h"

#include <algorithm>
#include <string>
#include <string_view>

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
        const std::wstring_view shown(text.data() + start, length);
        // A path keeps its start and its file name; any other line breaks at its spaces.
        const UINT fit = shown.find_first_of(L"\\/") != std::wstring_view::npos ? DT_SINGLELINE | DT_PATH_ELLIPSIS
                                                                                : DT_WORDBREAK;
        const int height = DrawTextW(dc, shown.data(), static_cast<int>(shown.size()), &line,
                                     DT_NOPREFIX | DT_LEFT | DT_TOP | fit);
        // An empty line takes its row too.
        line.top += std::max(height, static_cast<int>(metrics.tmHeight));
        start = end + 1;
    }

    SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
}
