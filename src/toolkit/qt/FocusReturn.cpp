/*
 * Notes the active window and focused control when made, and gives the focus back on request.
 */
#include "FocusReturn.h"

#include "QtWindows.h"

#include <QApplication>

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()), control_(QApplication::focusWidget()) {}

void FocusReturn::GiveBack() const
{
    // A QPointer turns null when its widget is destroyed, so a window that is gone is left alone.
    if (!window_ || !window_->isVisible()) return;
    window_->activateWindow();
    if (control_ && control_->window() == window_ && control_->isVisible() && control_->isEnabled())
        control_->setFocus(Qt::ActiveWindowFocusReason);
    else FocusFirstTabStop(window_);
}
