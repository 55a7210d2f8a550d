// A program run as a process of its own beside the test, as a second run of Tesselo is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Starts the program at path (as this program names paths) with the arguments.
    ChildProcess(const std::string& path, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the process to end; its exit code.
    int Wait();

private:
    std::intptr_t process_;
    bool ended_ = false;
};
