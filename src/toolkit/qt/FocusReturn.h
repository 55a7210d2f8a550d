// The keyboard focus given back after a box or another window has taken it.
#pragma once

#include <QPointer>
#include <QWidget>

// Takes note of where the focus is when it is made; GiveBack returns it there, however what
// took it was dismissed: to the control that had it, in the window that had it, or to that
// window's first tab stop when the control cannot take it any more.
class FocusReturn {
public:
    FocusReturn();
    void GiveBack() const;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};
