// Whether a window shows a text: the text drawn here in the dialog font, held against the
// pixels of the window on the screen. Wide, so that it checks names in any script.
#pragma once

#include "Driver.h"

#include <optional>
#include <string>

// A line of text as the dialog font draws it at a screen resolution, black on white.
Picture DrawnLine(const std::wstring& text, int dpi = 96);
Picture DrawnLine(const std::string& utf8, int dpi = 96);

// Where a line of text is drawn in a picture of a control, pixel for pixel, as the top-left
// corner of its line; nothing when it is not drawn whole.
std::optional<POINT> FindDrawnText(const Picture& control, const std::wstring& text, int dpi = 96);
std::optional<POINT> FindDrawnText(const Picture& control, const std::string& utf8, int dpi = 96);
// The same for a label's line with its mnemonic: '&' marks the letter after it, which the label
// draws underlined.
std::optional<POINT> FindDrawnLabel(const Picture& control, const std::string& marked, int dpi = 96);

// Lines of text (apart at CR LF) drawn as a label draws lines too wide for it: each broken at
// its spaces, its words whole and in order, in rows that start at the left edge of the picture,
// the first at `top` and each right under the one before. The top of the row below the last;
// nothing when a word is not drawn so.
std::optional<int> FindWrappedLines(const Picture& label, const std::string& lines, int top, int dpi = 96);
