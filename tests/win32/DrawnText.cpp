/*
 * Draws a text into a memory bitmap with the dialog font and looks for the same shape in a picture
 * of a control. Both pictures are first reduced to one flag for a pixel, ink or background, so
 * colours and shades of grey do not count. A single line is tried at one position after another,
 * while wrapped lines are followed row by row down the left edge, with words dropped from a row
 * until it matches. UTF-8 text is made wide before it is drawn.
 */
#include "DrawnText.h"

#include "toolkit/Layout.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// Which pixels of a picture are drawn in another colour than its background.
std::vector<bool> Ink(const Picture& picture, std::uint32_t background)
{
    std::vector<bool> ink;
    for (std::uint32_t pixel : picture.pixels) ink.push_back(pixel != background);
    return ink;
}

std::wstring FromUtf8(const std::string& text)
{
    // This call only measures. As the length is passed in, no terminating null is counted, and an
    // empty text gives 0 and an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// Whether the ink of a drawing lies in a picture with its top-left corner at (left, top), pixel
// for pixel.
bool DrawnAt(const Picture& drawing, const std::vector<bool>& want, int pictureWidth, const std::vector<bool>& have,
             int left, int top)
{
    // The caller must make sure that the drawing fits at (left, top), as the indices are not
    // checked here. Background has to match as well as ink, so a stray mark between the letters is
    // a mismatch.
    for (int y = 0; y < drawing.height; ++y)
        for (int x = 0; x < drawing.width; ++x)
            if (want[y * drawing.width + x] != have[(top + y) * pictureWidth + left + x]) return false;
    return true;
}

// A line as the dialog font draws it at a resolution, black on white: as it is, or with '&'
// marking the letter after it, underlined, as a label draws its mnemonic.
Picture Drawn(const std::wstring& text, int dpi, bool mnemonic)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // As the program makes its font at that resolution.
    HFONT font = CreateFontA(-MulDiv(DialogFontPixels, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, DialogFontName);
    HGDIOBJ previousFont = SelectObject(dc, font);
    RECT all{};
    // DT_CALCRECT draws nothing and sets the rectangle to the size of the line, which becomes the
    // size of the bitmap. DT_NOPREFIX makes '&' count as an ordinary character.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all,
              DT_CALCRECT | DT_SINGLELINE | (mnemonic ? 0 : DT_NOPREFIX));
    BITMAPINFO info{};
    // The negative height puts the top row first in memory, the order in which DrawnAt reads
    // pixels. At 32 bits a pixel the rows have no padding.
    info.bmiHeader = {sizeof info.bmiHeader, all.right, -all.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    // Fills the bitmap with the white background colour, since a new one starts out black.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    if (mnemonic)
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all, DT_SINGLELINE);
    else
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    // GDI may hold drawing calls back in a batch, so they must be carried out before the bits are
    // read directly.
    GdiFlush();
    Picture picture{all.right, all.bottom, {}};
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // The top byte of a pixel has no meaning in this format. Without it, white is exactly
    // 0xFFFFFF, which Find takes as background.
    for (int i = 0; i < all.right * all.bottom; ++i) picture.pixels.push_back(pixels[i] & 0xFFFFFF);
    // The bitmap and the font can be deleted only once they are no longer selected in the device
    // context.
    SelectObject(dc, previousBitmap);
    SelectObject(dc, previousFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(dc);
    return picture;
}

std::optional<POINT> Find(const Picture& control, const Picture& drawing)
{
    const std::vector<bool> want = Ink(drawing, 0xFFFFFF);
    // The bottom right pixel stands for the control's background, so nothing else may be drawn in
    // that corner.
    const std::vector<bool> have = Ink(control, control.At(control.width - 1, control.height - 1));
    for (int top = 0; top + drawing.height <= control.height; ++top)
        for (int left = 0; left + drawing.width <= control.width; ++left)
            if (DrawnAt(drawing, want, control.width, have, left, top)) return POINT{left, top};
    return std::nullopt;
}

}  // namespace

Picture DrawnLine(const std::wstring& text, int dpi)
{
    return Drawn(text, dpi, false);
}

Picture DrawnLine(const std::string& utf8, int dpi)
{
    return DrawnLine(FromUtf8(utf8), dpi);
}

std::optional<POINT> FindDrawnText(const Picture& control, const std::wstring& text, int dpi)
{
    return Find(control, DrawnLine(text, dpi));
}

std::optional<POINT> FindDrawnText(const Picture& control, const std::string& utf8, int dpi)
{
    return FindDrawnText(control, FromUtf8(utf8), dpi);
}

std::optional<POINT> FindDrawnLabel(const Picture& control, const std::string& marked, int dpi)
{
    return Find(control, Drawn(FromUtf8(marked), dpi, true));
}

std::optional<int> FindWrappedLines(const Picture& label, const std::string& lines, int top, int dpi)
{
    std::vector<std::vector<std::string>> words;
    // For "a b\r\nc" the first line ends at 3 and the next starts at 5. That one ends at 6, the
    // size, and start becomes 8, which ends the loop. A blank line gives an empty list and takes
    // up no row.
    for (std::size_t start = 0; start <= lines.size();) {
        const std::size_t end = std::min(lines.find("\r\n", start), lines.size());
        words.emplace_back();
        std::istringstream split(lines.substr(start, end - start));
        for (std::string word; split >> word;) words.back().push_back(word);
        start = end + 2;
    }
    const std::vector<bool> have = Ink(label, label.At(label.width - 1, label.height - 1));
    // Each row holds as many of the words left of its line as it can: the longest run of them
    // drawn there.
    for (const std::vector<std::string>& line : words)
        for (std::size_t first = 0; first < line.size();) {
            std::size_t last = line.size();
            // The longest run has to come first: where "one two" is drawn, "one" alone would match
            // too, and "two" would then be looked for in the row below.
            for (; last > first; --last) {
                std::string row = line[first];
                for (std::size_t word = first + 1; word < last; ++word) row += " " + line[word];
                const Picture drawing = DrawnLine(FromUtf8(row), dpi);
                // The size is tested before DrawnAt, which relies on it.
                if (drawing.width <= label.width && top + drawing.height <= label.height &&
                    DrawnAt(drawing, Ink(drawing, 0xFFFFFF), label.width, have, 0, top)) {
                    top += drawing.height;
                    break;
                }
            }
            // Not even the first word alone is drawn here.
            if (last == first) return std::nullopt;
            first = last;
        }
    return top;
}
