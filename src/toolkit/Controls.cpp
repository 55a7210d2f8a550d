/*
 * Ties each control to its row's index in the form's layout, by which its later calls reach the
 * window.
 */
#include "Controls.h"

#include <stdexcept>

Control::Control(Form& form, const ControlLayout& row, ControlKind kind)
    : form_(form), index_(ControlIndex(form.Layout(), row))
{
    if (row.kind != kind)
        throw std::logic_error("The control " + std::string(row.name) + " of " + form.Layout().caption +
                               " is made as another kind than its layout gives.");
}

TButton::TButton(Form& form, const ControlLayout& row, std::function<void()> onClick)
    : Control(form, row, ControlKind::Button)
{
    // The base is complete here, so the index is valid.
    form.BindClick(Index(), std::move(onClick));
}
