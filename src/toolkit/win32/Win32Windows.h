// What the Win32 backend's files share: the application window, the dialog font, the
// program icon, and the windows of the program's dialogs.
#pragma once

#include "toolkit/Form.h"

#include <windows.h>

// The hidden owner of every dialog: its caption is the application title, and it stands
// for the program in the taskbar.
HWND ApplicationWindow();
// The resolution a window is drawn at, in dots per inch: that of its monitor where the system
// tells it, else the screen's.
int WindowDpi(HWND window);
// The font of every dialog at a resolution.
HFONT DialogFont(int dpi);
// The pixels at a resolution for a length of the layout tables: across in proportion to the
// dialog font's average character width, down to its line height (DialogLineHeight at 96 dots
// per inch); at 96 dots per inch, the table's.
int ScaledAcross(int pixels, int dpi);
int ScaledDown(int pixels, int dpi);
HWND WindowOf(Form& form);
// Gives the focus to the dialog's first enabled tab stop, if it has one.
void FocusFirstTabStop(HWND dialog);
// The window of a form's control.
HWND ControlWindow(Form& form, int control);
// How far down and right of the centre of the screen the form's window is shown, in pixels.
void SetOffsetFromCentre(Form& form, int offset);
// Draws a label of the PathEllipsis kind, an owner-drawn static (WM_DRAWITEM).
void DrawPathEllipsisLabel(const DRAWITEMSTRUCT& item);
// The main form while the message loop runs, else nullptr.
Form* MainForm();
// True for the main form's window while the message loop runs.
bool IsMainWindow(HWND window);
// True while a busy handler lets the windows be drawn: the main form then takes nothing but
// requests to stop.
bool HandlerBusy();
// True for keyboard and mouse messages.
bool IsInput(UINT message);
// Whether a busy handler lets this input through to the main form's window: Alt+F4, the
// title bar and a click on the cancel button, which the window turns into requests to stop.
// Esc is turned into the request here. Any other input is dropped.
bool LetThroughWhileBusy(const MSG& message, Form& mainForm);
// True while a long job shows its progress, with the busy cursor over the program's windows.
bool ProgressShown();
