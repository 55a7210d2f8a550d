#include "Form.h"

Control::Control(Form& form, const char* name) : form_(form), index_(ControlIndex(form.Layout(), name)) {}

std::string Control::Text() const
{
    return form_.Window().Text(index_);
}

void Control::SetText(const std::string& text)
{
    form_.Window().SetText(index_, text);
}

void Control::SetEnabled(bool enabled)
{
    form_.Window().SetEnabled(index_, enabled);
}

void Control::SetMax(int max)
{
    form_.Window().SetProgressMax(index_, max);
}

void Control::SetPosition(int position)
{
    form_.Window().SetProgressPosition(index_, position);
}
