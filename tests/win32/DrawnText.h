// Whether a window shows a text: the text drawn here in the dialog font, held against the
// pixels of the window on the screen. Wide, so that it checks names in any script.
#pragma once

#include "Driver.h"

#include <optional>
#include <string>

// A line of text as the dialog font draws it, black on white.
Picture DrawnLine(const std::wstring& text);
Picture DrawnLine(const std::string& utf8);

// Where a line of text is drawn in a picture of a control, pixel for pixel, as the top-left
// corner of its line; nothing when it is not drawn whole.
std::optional<POINT> FindDrawnText(const Picture& control, const std::wstring& text);
std::optional<POINT> FindDrawnText(const Picture& control, const std::string& utf8);
