// The keyboard focus given back after a box or another window has taken it.
#pragma once

#include <windows.h>

// Takes note of where the focus is in this thread when it is made; GiveBack returns it there,
// however what took it was dismissed: to the control that had it, in the window that had it,
// or to that window's first tab stop when the control cannot take it any more (or the window
// itself had it).
class FocusReturn {
public:
    FocusReturn();
    void GiveBack() const;

private:
    HWND window_;
    HWND control_;
};
