// The layout tables' pixels at the screen's resolution. The font's line height does not grow
// in step with the resolution (at 144 dots per inch it is 20 pixels where 13 * 1.5 would be
// 19.5): the layout follows the line height, so that the labels' lines stack as they do at
// 96 dots per inch.
#include "Win32Windows.h"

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
