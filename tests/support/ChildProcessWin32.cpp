/*
 * Starts the program with CreateProcessA and keeps its process handle open until the destructor,
 * so that the exit code can still be read after the child has ended. The destructor terminates a
 * child that Wait has not seen end.
 */
#include "ChildProcess.h"

#include <windows.h>
#include <stdexcept>

namespace {

// One argument as the command line's word rules read it back: in quotes, inner quotes escaped.
std::string Quoted(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments)
{
    // The path comes first because the child takes its argv[0] from the command line.
    std::string commandLine = Quoted(path);
    for (const std::string& argument : arguments) commandLine += " " + Quoted(argument);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        throw std::runtime_error("cannot start " + path);
    // Closing the thread's handle does not end the thread; only the process handle is needed
    // later.
    CloseHandle(info.hThread);
    process_ = reinterpret_cast<std::intptr_t>(info.hProcess);
}

ChildProcess::~ChildProcess()
{
    const HANDLE process = reinterpret_cast<HANDLE>(process_);
    if (!ended_) {
        TerminateProcess(process, 1);
        // TerminateProcess only asks for the end and returns at once.
        WaitForSingleObject(process, INFINITE);
    }
    CloseHandle(process);
}

int ChildProcess::Wait()
{
    const HANDLE process = reinterpret_cast<HANDLE>(process_);
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    ended_ = true;
    return static_cast<int>(code);
}
