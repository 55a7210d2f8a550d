/*
 * Keeps a form's click handlers by layout entry; a click on an entry without one does nothing.
 */
#include "Form.h"

void Form::Click(int control) const
{
    const auto entry = static_cast<std::size_t>(control);
    if (entry < clickHandlers_.size() && clickHandlers_[entry]) clickHandlers_[entry]();
}

void Form::BindClick(int control, std::function<void()> handler)
{
    // Sized for the whole table, so buttons may be bound in any order.
    clickHandlers_.resize(layout_.controlCount);
    clickHandlers_[static_cast<std::size_t>(control)] = std::move(handler);
}
