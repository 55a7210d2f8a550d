#include "FocusReturn.h"

#include "Win32Windows.h"

FocusReturn::FocusReturn() : window_(GetActiveWindow()), control_(GetFocus()) {}

void FocusReturn::GiveBack() const
{
    if (!window_ || !IsWindow(window_) || !IsWindowVisible(window_) || !IsWindowEnabled(window_)) return;
    SetActiveWindow(window_);
    // Through the dialog manager, as Tab would: an edit field gets its whole text selected.
    if (control_ && control_ != window_ && IsChild(window_, control_) && IsWindowVisible(control_) &&
        IsWindowEnabled(control_))
        SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control_), TRUE);
    else FocusFirstTabStop(window_);
}
