#include "ProgressLine.h"

#include "Console.h"
#include "failures/LeadingCharacters.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(100);

// "512 B", "4.1 GiB", "612 MiB": one decimal below 10 of the unit.
std::string BytesText(double bytes)
{
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 5) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    if (unit == 0 || bytes >= 10) std::snprintf(text, sizeof text, "%.0f %s", bytes, units[unit]);
    else std::snprintf(text, sizeof text, "%.1f %s", bytes, units[unit]);
    return text;
}

// "0:09", "12:34", "1:02:03".
std::string TimeText(double seconds)
{
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

// The name's end, after "...", when the line would not fit the width: a line that wraps
// cannot be redrawn in place.
std::string Fitted(const std::string& name, const std::string& rest, int width)
{
    // The last column stays free: a line that fills it moves the cursor on at once.
    const std::size_t limit = width > 1 ? static_cast<std::size_t>(width) - 1 : 0;
    if (width <= 0 || name.size() + rest.size() <= limit) return name;
    const std::size_t room = limit > rest.size() + 3 ? limit - rest.size() - 3 : 0;
    std::size_t cut = name.size() - std::min(room, name.size());
    // Not inside a character of several bytes.
    while (cut < name.size() && IsContinuationByte(name[cut])) ++cut;
    return "..." + name.substr(cut);
}

}  // namespace

ProgressLine::ProgressLine(bool shown) : shown_(shown), start_(Clock::now()) {}

void ProgressLine::Show(const std::string& name, std::int64_t done, std::int64_t total)
{
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (everDrawn_ && now - lastDrawn_ < RedrawInterval) return;
    everDrawn_ = onScreen_ = true;
    lastDrawn_ = now;

    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    std::string rest = "  " + std::to_string(percent) + "%  " + BytesText(static_cast<double>(done)) + " / " +
                       BytesText(static_cast<double>(total)) + "  ";
    if (rate > 0) rest += BytesText(rate) + "/s  " + TimeText(static_cast<double>(total - done) / rate);
    else rest += "--/s  -:--";
    WriteToStandardError("\r" + Fitted(name, rest, TerminalWidth()) + rest + "\x1b[K");
}

void ProgressLine::Clear()
{
    if (!onScreen_) return;
    onScreen_ = false;
    WriteToStandardError("\r\x1b[K");
}
