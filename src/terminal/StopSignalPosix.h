// The signals that stop a terminal job on a POSIX system.
#pragma once

#include <csignal>

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
