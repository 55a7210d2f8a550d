#include "StopSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void NoteStop(int signal)
{
    caught = signal;
}

}  // namespace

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
