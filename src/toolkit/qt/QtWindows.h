// What the Qt backend's files share about the windows of the program's dialogs.
#pragma once

#include "toolkit/Form.h"

class QWidget;

// The window of a form.
QWidget* WidgetOf(Form& form);
// The button that Esc clicks in the window of a form, or nullptr.
QWidget* CancelButtonOf(Form& form);
// Shows the window of a form this many pixels down and right of the centre of the screen.
void SetOffsetFromCentre(Form& form, int offset);
// Gives the focus to the first enabled tab stop of a window of the program's dialogs.
void FocusFirstTabStop(QWidget* window);
