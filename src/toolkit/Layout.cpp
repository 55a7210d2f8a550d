#include "Layout.h"

#include <stdexcept>

int ControlIndex(const FormLayout& layout, const std::string& name)
{
    for (std::size_t index = 0; index < layout.controlCount; ++index)
        if (name == layout.controls[index].name) return static_cast<int>(index);
    throw std::logic_error("The layout of " + std::string(layout.caption) + " has no control " + name + ".");
}
