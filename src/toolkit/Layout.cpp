/*
 * Looks up controls in a layout table and marks the mnemonic in label text.
 */
#include "Layout.h"

#include <stdexcept>

int ControlIndex(const FormLayout& layout, const ControlLayout& row)
{
    // Rows are compared by address, so a copy with the same name is not found.
    for (std::size_t index = 0; index < layout.controlCount; ++index)
        if (&layout.Control(index) == &row) return static_cast<int>(index);
    throw std::logic_error("The layout of " + std::string(layout.caption) + " has no control " + row.name + ".");
}

int ControlWith(const FormLayout& layout, unsigned flag)
{
    for (std::size_t index = 0; index < layout.controlCount; ++index)
        if (layout.Control(index).flags & flag) return static_cast<int>(index);
    return -1;
}

std::string FieldLabelText(const std::string& text)
{
    std::string shown = "&";
    // "A&B" becomes "&A&&B".
    for (char c : text) shown += c == '&' ? "&&" : std::string(1, c);
    return shown;
}
