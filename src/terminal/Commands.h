// The jobs of the terminal: split, combine and verify, each as the command line gave it.
#pragma once

#include "failures/Failures.h"

#include <optional>
#include <string>

struct CommandOptions {
    std::string file;
    // -s: the piece size as typed; without it the split takes the remembered size.
    std::optional<std::string> size;
    // -r: the pieces that recovery files can rebuild, as typed (a count, or a percentage).
    std::optional<std::string> recovery;
    // -q: no progress line.
    bool quiet = false;
    // -y: every question answered yes.
    bool yes = false;
};

constexpr int ExitSuccess = 0;
// A failure, a refusal, or a question answered no.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
// A join that is complete, but some of whose pieces could not be deleted.
constexpr int ExitPiecesKept = 3;
// A job that a failure ended, by the failure's kind.
inline int ExitStatusOf(const Exception& failure)
{
    return failure.Kind() == FailureKind::PiecesKept ? ExitPiecesKept : ExitFailure;
}
// A job stopped by a signal ends as the shell reports a program ended by it.
constexpr int ExitForSignal(int signal)
{
    return 128 + signal;
}

// Tells a wrong command line, with where to read the right one; returns ExitUsage.
int UsageError(const std::string& message);

// Each returns the exit code; a failure is raised, as the core raises it.
int RunSplit(const CommandOptions& options);
int RunCombine(const CommandOptions& options);
int RunVerify(const CommandOptions& options);
int RunRepair(const CommandOptions& options);
