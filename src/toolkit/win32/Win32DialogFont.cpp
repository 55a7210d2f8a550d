// The font of every dialog, made once for each resolution a window is shown at and kept while
// the program runs.
#include "Win32Windows.h"

#include <map>

HFONT DialogFont(int dpi)
{
    static std::map<int, HFONT> fonts;
    HFONT& font = fonts[dpi];
    if (!font)
        font = CreateFontA(-MulDiv(DialogFontPixels, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           DialogFontName);
    return font;
}
