#include "DrawnText.h"

#include "toolkit/Layout.h"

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
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace

Picture DrawnLine(const std::wstring& text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-DialogFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             DialogFontName);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    RECT all{0, 0, size.cx, size.cy};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    GdiFlush();
    Picture picture{size.cx, size.cy, {}};
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < size.cx * size.cy; ++i) picture.pixels.push_back(pixels[i] & 0xFFFFFF);
    SelectObject(dc, previousBitmap);
    SelectObject(dc, previousFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(dc);
    return picture;
}

Picture DrawnLine(const std::string& utf8)
{
    return DrawnLine(FromUtf8(utf8));
}

std::optional<POINT> FindDrawnText(const Picture& control, const std::wstring& text)
{
    const Picture drawing = DrawnLine(text);
    const std::vector<bool> want = Ink(drawing, 0xFFFFFF);
    const std::vector<bool> have = Ink(control, control.At(control.width - 1, control.height - 1));
    for (int top = 0; top + drawing.height <= control.height; ++top)
        for (int left = 0; left + drawing.width <= control.width; ++left) {
            bool same = true;
            for (int y = 0; same && y < drawing.height; ++y)
                for (int x = 0; same && x < drawing.width; ++x)
                    same = want[y * drawing.width + x] == have[(top + y) * control.width + left + x];
            if (same) return POINT{left, top};
        }
    return std::nullopt;
}

std::optional<POINT> FindDrawnText(const Picture& control, const std::string& utf8)
{
    return FindDrawnText(control, FromUtf8(utf8));
}
