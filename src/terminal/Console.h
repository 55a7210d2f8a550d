// The terminal a command runs on (a console on Windows): where the progress line is drawn and
// where the questions are asked, even when standard input and output are redirected.
#pragma once

#include <optional>
#include <string>

// Whether standard error is a terminal on which the progress line can be drawn.
bool StandardErrorIsTerminal();

// The width of that terminal in columns; 0 when it is not known.
int TerminalWidth();

// Writes the text to standard error as it stands; nothing when the terminal takes no more.
void WriteToStandardError(const std::string& text);

// Shows the prompt on the terminal of the session and reads one line typed there: what was
// typed before an end of input or a stop signal. Nothing when the session has no terminal.
std::optional<std::string> AnswerOnTerminal(const std::string& prompt);
