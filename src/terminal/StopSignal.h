// Every signal that ends a run stops a terminal job as the dialog's Stop does: Ctrl+C (SIGINT),
// SIGTERM, a hang-up of the terminal or session (SIGHUP) and a pipe whose reader is gone
// (SIGPIPE). The signal is noted, the job sees it at its next progress report and stops in good
// order, and the program ends with 128 and the signal's number.
#pragma once

#include <csignal>

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// From here on the stop signals are noted instead of ending the program. A read from the
// terminal that a signal interrupts returns at once.
void CatchStopSignals();

// The signal that asked for a stop; 0 while none has.
int StopSignal();
