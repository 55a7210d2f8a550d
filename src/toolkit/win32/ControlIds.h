// The ids of a dialog's controls: the window built from entry N of the dialog's layout table
// has id FirstControlId + N, clear of the ids the system gives its own (IDOK, IDCANCEL ...).
// A program that drives the dialogs from outside finds a control by this id too.
#pragma once

constexpr int FirstControlId = 100;
