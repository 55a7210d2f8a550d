// The application object: the title, the dialogs of the run, the event loop, and the guard
// that hands every failure of a handler to the failure display.
#pragma once

#include "Form.h"

#include <functional>
#include <memory>
#include <string>

class Exception;

class Application {
public:
    // The caption of every failure box and the text of the program's taskbar entry.
    static std::string Title();
    static void SetTitle(const std::string& title);

    // Creates the dialog and its window without showing it, and runs its OnCreate. The first
    // dialog created is the main window.
    template <typename Dialog>
    static Dialog& CreateDialogForm()
    {
        auto dialog = std::make_unique<Dialog>();
        Dialog& created = *dialog;
        Adopt(std::move(dialog));
        return created;
    }

    // Shows the main window (its OnShow first) and handles events until it is closed.
    static void RunEventLoop();
    // The main window: ends the event loop once the running handler returns. Others: hidden.
    static void CloseDialog(Form& form);
    // Shows a secondary dialog without making it modal, in front of the others.
    static void ShowDialog(Form& form);
    // Runs the event loop once over the events that wait, while a handler is busy: draws what
    // has changed in the visible windows and keeps them from being taken for hung; takes no
    // input meanwhile but a request to stop, which goes to the main form's OnStopRequest. Does
    // its work at most every DisplayUpdateMilliseconds.
    static void ProcessMessages();
    static constexpr int DisplayUpdateMilliseconds = 50;
    // How far a long job is, in percent, where the system shows such (the taskbar button), with
    // the busy cursor over the program's windows; EndProgress takes both away again.
    static void ShowProgress(int percent);
    static void EndProgress();
    // What ShowProgress last showed, in percent; -1 when no job shows its progress.
    static int ProgressPercent();
    // Destroys every dialog; the program ends after it.
    static void ReleaseForms();

    // Runs a handler; a failure it raises is shown by ShowFailure, and the program goes on.
    static void Guard(const std::function<void()>& handler);
    static void ShowFailure(const Exception& failure);
    // Asks a Yes/No question captioned with the title, No the default; true for Yes.
    static bool Ask(const std::string& question);
    // Shows a failure that escaped every guard and ends the program with exit code 1.
    [[noreturn]] static void ShowUnhandledFailure(const Exception& failure);

private:
    static void Adopt(std::unique_ptr<Form> form);
};
