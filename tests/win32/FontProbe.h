// What FontProbe.dll and the test that loads it into Tesselo agree on.
#pragma once

#include <windows.h>

constexpr const char* FontProbeMessage = "TesseloFontProbe";
constexpr ULONG_PTR FontProbeMessageId = 0x466F6E74;  // "Font"

struct FontProbeAnswer {
    BOOL hasFont;  // false: the window draws with the system font
    LOGFONTA font;
};
