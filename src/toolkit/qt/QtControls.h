// The controls of a dialog as Qt widgets, each built from its row of the layout table.
#pragma once

#include "toolkit/Layout.h"

#include <string>

class QWidget;

// Makes the widget of a control at its place in its parent: the dialog, or the group box
// it lies in. Its object name is the control's name.
QWidget* CreateControl(const ControlLayout& control, QWidget* parent);

// Shows a text in a control. A label breaks its lines at CR LF and takes the width (AutoSize)
// or the height (WordWrap) of its text; a PathEllipsis label shortens a line with a path too
// wide for it in the middle, and breaks any other line too wide at its spaces.
void ShowControlText(QWidget* widget, const ControlLayout& control, const std::string& text);
