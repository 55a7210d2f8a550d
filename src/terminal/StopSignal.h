// Ctrl+C (SIGINT) and SIGTERM stop a terminal job as the dialog's Stop does: the signal is
// noted, the job sees it at its next progress report and stops in good order.
#pragma once

// From here on SIGINT and SIGTERM are noted instead of ending the program. A read from the
// terminal that a signal interrupts returns at once.
void CatchStopSignals();

// The signal that asked for a stop; 0 while none has.
int StopSignal();
