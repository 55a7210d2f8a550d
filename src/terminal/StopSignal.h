// Every way a user or the system ends a run stops a terminal job as the dialog's Stop does: on
// POSIX systems Ctrl+C (SIGINT), SIGTERM, a hang-up of the terminal or session (SIGHUP) and a
// pipe whose reader is gone (SIGPIPE); on Windows Ctrl+C and Ctrl+Break (as SIGINT) and the
// console closed (as SIGHUP). The stop is noted, the job sees it at its next progress report
// and stops in good order, and the program ends with 128 and the signal's number.
#pragma once

// From here on the stops are noted instead of ending the program. A question waiting for its
// answer on the terminal gives up at once.
void CatchStopSignals();

// The number of the signal that asked for a stop; 0 while none has.
int StopSignal();

// The help's lines on how a job is stopped and the exit status it then ends with.
extern const char* const StopHelpText;
