// The console as Tesselo.com writes to it, for as long as a command runs.
#pragma once

#include <windows.h>

class ConsoleMode {
public:
    // The console shows text in the program's code page, the one its names are in, and draws
    // the progress line's control sequences.
    ConsoleMode();
    // Gives the console back to the shell as it was.
    ~ConsoleMode();
    ConsoleMode(const ConsoleMode&) = delete;
    ConsoleMode& operator=(const ConsoleMode&) = delete;

private:
    UINT codePage_;
    DWORD errorMode_ = 0;
    bool errorModeRead_;
};
