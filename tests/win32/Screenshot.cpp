// Pictures of the program's windows: the screen's pixels under a window, for a test to read, or
// written as a PNG with stored (uncompressed) deflate blocks for people to look at.
#include "Driver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::uint32_t Crc32(const std::string& bytes)
{
    static const auto table = [] {
        std::uint32_t entries[256];
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return std::vector<std::uint32_t>(entries, entries + 256);
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(const std::string& bytes)
{
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::string BigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data)
{
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A zlib stream of stored blocks.
std::string StoredZlib(const std::string& data)
{
    std::string out = "\x78\x01";
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(data.size() - at, 65535);
        const bool last = at + length == data.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out.append(data, at, length);
        at += length;
    } while (at < data.size());
    return out + BigEndian(Adler32(data));
}

// Rows of RGB pixels, each led by filter type 0.
std::string Png(int width, int height, const std::string& rows)
{
    std::string header = BigEndian(static_cast<std::uint32_t>(width)) + BigEndian(static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", StoredZlib(rows)) +
           Chunk("IEND", "");
}

// The screen's pixels in a rectangle.
Picture ScreenPixels(const RECT& rect)
{
    Picture picture{rect.right - rect.left, rect.bottom - rect.top, {}};
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < static_cast<std::size_t>(picture.width) * picture.height; ++i)
        picture.pixels.push_back(pixels[i] & 0xFFFFFF);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

// PNG rows of RGB pixels.
std::string PngRows(const Picture& picture)
{
    std::string rows;
    rows.reserve(static_cast<std::size_t>(picture.height) * (picture.width * 3 + 1));
    for (int y = 0; y < picture.height; ++y) {
        rows += '\0';
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t rgb = picture.At(x, y);
            rows += static_cast<char>(rgb >> 16);
            rows += static_cast<char>(rgb >> 8);
            rows += static_cast<char>(rgb);
        }
    }
    return rows;
}

}  // namespace

Picture PictureOf(HWND window)
{
    // The client area: without a window manager (Xvfb here) nobody draws the title bar and the
    // frame, and the screen shows there whatever lies below. The picture is taken once two looks
    // in a row agree on the window's place and on its pixels, so that it has been placed and drawn.
    RECT rect{}, previousRect{};
    Picture picture, previousPicture;
    const bool settled = WaitUntil(
        [&] {
            previousRect = rect;
            previousPicture = picture;
            if (!GetClientRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) return false;
            MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
            picture = ScreenPixels(rect);
            return EqualRect(&rect, &previousRect) && picture.pixels == previousPicture.pixels;
        },
        5000);
    return settled ? picture : Picture{};
}

std::string SaveScreenshot(HWND window, const std::string& name)
{
    const Picture picture = PictureOf(window);
    if (picture.pixels.empty()) return {};
    const std::string folder = HostPath(TESSELO_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "\\" + name + ".png";
    std::ofstream(path, std::ios::binary) << Png(picture.width, picture.height, PngRows(picture));
    return path;
}
