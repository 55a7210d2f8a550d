/*
 * Keeps the number of the latest stop signal in one flag, which the handler sets and running jobs
 * poll through StopSignal.
 */
#include "StopSignal.h"

#include "StopSignalPosix.h"

namespace {

// Volatile and sig_atomic_t, as a handler may interrupt the reader at any point. A later signal
// overwrites an earlier one: SIGINT, then SIGTERM, leaves 15, hence exit status 143.
volatile std::sig_atomic_t caught = 0;

extern "C" void NoteStop(int signal)
{
    caught = signal;
}

}  // namespace

const char* const StopHelpText =
    "Ctrl+C, SIGTERM, SIGHUP and SIGPIPE stop a job as the dialog's Stop does: a split\n"
    "removes its pieces, a join keeps what it joined and is continued by combining again.\n"
    "Exit status: 0 done, 1 a failure or a question answered no, 2 a wrong command line\n"
    "(a wrong -s SIZE too), 3 joined, but pieces could not be deleted, 128 and the signal's\n"
    "number when stopped by a signal (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 141 SIGPIPE).\n";

void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a question waiting for its answer gives up when the user presses Ctrl+C.
    action.sa_flags = 0;
    for (const int signal : StopSignals) sigaction(signal, &action, nullptr);
}

int StopSignal()
{
    return caught;
}
