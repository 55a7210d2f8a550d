#include "StopSignal.h"

#include <windows.h>

namespace {

// The numbers of the POSIX signals these stand for, so that the exit codes are those of Linux.
constexpr LONG Interrupt = 2;
constexpr LONG HangUp = 1;

volatile LONG caught = 0;

BOOL WINAPI NoteStop(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: InterlockedExchange(&caught, Interrupt); return TRUE;
    case CTRL_CLOSE_EVENT:
        InterlockedExchange(&caught, HangUp);
        // Windows ends the process as soon as this returns: it waits here while the job stops,
        // which ends the process, or until Windows ends it anyway after a few seconds.
        Sleep(INFINITE);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

const char* const StopHelpText =
    "Ctrl+C and Ctrl+Break stop a job as the dialog's Stop does, as closing the console window\n"
    "does: a split removes its pieces, a join keeps what it joined and is continued by\n"
    "combining again.\n"
    "Exit status: 0 done, 1 a failure or a question answered no, 2 a wrong command line\n"
    "(a wrong -s SIZE too), 3 joined, but pieces could not be deleted, 130 when stopped by\n"
    "Ctrl+C or Ctrl+Break, 129 when the console window was closed.\n";

void CatchStopSignals()
{
    SetConsoleCtrlHandler(NoteStop, TRUE);
}

int StopSignal()
{
    return static_cast<int>(InterlockedCompareExchange(&caught, 0, 0));
}
