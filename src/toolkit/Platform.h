// What each window backend provides to the application object.
#pragma once

#include "Form.h"

#include <cstdint>
#include <string>

namespace Platform {

// The program file's name as the system gives it, for the default application title.
std::string ProgramFileName();
void SetApplicationTitle(const std::string& title);

// Shows the main window as the starter asked (running OnShow first, through the guard) and
// handles events until the end request is taken from the queue.
void RunMessageLoop(Form& mainForm);
void PostEndRequest();
// Shows the main window if it is not shown yet, draws what has changed and handles the events
// waiting, dropping all input but the stop requests of the busy main form (its OnStopRequest).
void HandleWaitingEvents();
void ShowProgress(int percent);
void EndProgress();

// Ends any mouse capture, then shows a modal error box owned by the application, with the
// program's other windows disabled until it is dismissed.
void ShowFailureBox(const std::string& text, const std::string& caption);
// Asks a question in a box like the failure box, with the buttons Yes and No, No the default;
// true when the user answered Yes.
bool AskQuestion(const std::string& text, const std::string& caption);
// The file name of the module holding a code address, and the address relative to its start.
struct CodeLocation {
    std::string module;
    std::uintptr_t offset;
};
CodeLocation LocateCode(const void* address);
// Shows the box for a failure outside every guard: no owner, modal for the whole program.
void ShowUnhandledFailureBox(const std::string& text);

}  // namespace Platform
