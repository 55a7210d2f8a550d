// The layout tables' pixels at a resolution, scaled as the dialog manager scales dialog units:
// across in proportion to the dialog font's average character width (the width of the alphabet),
// down in proportion to its line height. Neither grows quite in step with the resolution, nor
// the two alike (at 192 dots per inch a line of text is 1.96 times as wide as at 96, and 1.92
// times as high): so scaled, the labels' lines stack and their texts fit as they do at 96 dots
// per inch.
#include "Win32Windows.h"

#include <map>

namespace {

// The width of the alphabet and the line height of the dialog font at a resolution.
struct FontMeasures {
    int alphabetWidth = 0, lineHeight = 0;
};

const FontMeasures& MeasuredAt(int dpi)
{
    static std::map<int, FontMeasures> measured;
    FontMeasures& font = measured[dpi];
    if (!font.lineHeight) {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        HDC screen = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(screen, DialogFont(dpi));
        SIZE size{};
        GetTextExtentPoint32A(screen, alphabet, sizeof alphabet - 1, &size);
        TEXTMETRICA metrics{};
        GetTextMetricsA(screen, &metrics);
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
        font = {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
    }
    return font;
}

}  // namespace

int ScaledAcross(int pixels, int dpi)
{
    return MulDiv(pixels, MeasuredAt(dpi).alphabetWidth, MeasuredAt(96).alphabetWidth);
}

int ScaledDown(int pixels, int dpi)
{
    return MulDiv(pixels, MeasuredAt(dpi).lineHeight, DialogLineHeight);
}
