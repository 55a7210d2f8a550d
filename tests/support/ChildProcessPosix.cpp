/*
 * Spawns the program with this process's own environment and keeps its pid; Wait reaps it, and the
 * destructor kills and reaps a child that was not waited for.
 */
#include "ChildProcess.h"

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + path);
    process_ = pid;
}

ChildProcess::~ChildProcess()
{
    if (ended_) return;
    ::kill(static_cast<pid_t>(process_), SIGKILL);
    Wait();
}

int ChildProcess::Wait()
{
    int status = 0;
    ::waitpid(static_cast<pid_t>(process_), &status, 0);
    ended_ = true;
    // A child ended by a signal gives 128 plus the signal's number: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
