// The layout of a dialog as a constant table: what each control is, where it lies (in pixels
// at 96 dots per inch, from the top-left corner of its parent's client area) and what it says.
// Both window backends build the same window from it.
#pragma once

#include <cstddef>
#include <string>

enum class ControlKind { Label, Edit, Button, GroupBox, ProgressBar };

namespace ControlFlag {
constexpr unsigned TabStop = 1;        // Tab stops on it; tab order is the order of the table
constexpr unsigned DefaultButton = 2;  // Enter clicks it when no other push button has the focus
constexpr unsigned CancelButton = 4;   // Esc clicks it
constexpr unsigned WordWrap = 8;       // a label that breaks its text at word boundaries
constexpr unsigned AutoSize = 16;      // a label as wide as its one line of text
constexpr unsigned PathEllipsis = 32;  // a label that shortens a line with a path too long for it in
                                       // the middle, so that the path keeps its file name, and breaks
                                       // any other line too long at its spaces; its text stays whole
constexpr unsigned FieldLabel = 64;    // a label that names the edit field before it in the table: the
                                       // field's accessible name, and Alt with its first letter goes there
}  // namespace ControlFlag

// One row of a layout table. A dialog names each row as a constant, and makes the control it
// declares from that row, so that a control the table lacks does not compile.
struct ControlLayout {
    const char* name;
    ControlKind kind;
    const ControlLayout* parent;  // the group box it lies in, or InWindow
    int left, top, width, height;
    const char* text;
    unsigned flags;
};

constexpr const ControlLayout* InWindow = nullptr;

// A dialog frame (split and combine) or a single line with the window icon (About); neither
// can be resized, and the close box is the only title-bar button.
enum class FormBorder { Dialog, Single };

struct FormLayout {
    const char* caption;
    FormBorder border;
    int clientWidth, clientHeight;
    const ControlLayout* const* controls;  // the rows, in tab order
    std::size_t controlCount;

    const ControlLayout& Control(std::size_t index) const { return *controls[index]; }
};

// Where this row stands in the layout's table. A row the table lacks is a fault of the
// program: it throws std::logic_error, naming the control and the dialog.
int ControlIndex(const FormLayout& layout, const ControlLayout& row);
// The first control that has this flag (ControlFlag), or -1 when none has.
int ControlWith(const FormLayout& layout, unsigned flag);
// The text a field's label shows: its first letter marked with '&' as its mnemonic, and an '&' of
// its own doubled, so that it shows as itself.
std::string FieldLabelText(const std::string& text);

// The font of every dialog.
constexpr const char* DialogFontName = "MS Sans Serif";
constexpr int DialogFontPixels = 11;
// A line of that font at 96 dots per inch; at another resolution the font grows with the
// resolution, and the layout with the font: across with its average character width, down with
// its real line height.
constexpr int DialogLineHeight = 13;

template <std::size_t N>
constexpr FormLayout MakeFormLayout(const char* caption, FormBorder border, int clientWidth, int clientHeight,
                                    const ControlLayout* const (&controls)[N])
{
    return {caption, border, clientWidth, clientHeight, controls, N};
}
