// Tesselo.com, the Windows program's console companion. cmd and PowerShell run it for
// "tesselo" (.COM comes before .EXE in PATHEXT), while Explorer's verbs run Tesselo.exe beside
// it: it runs the terminal's commands itself, on the console, and hands every other command
// line (the dialogs, the About box) to Tesselo.exe.
#include "failures/Failures.h"
#include "startup/CarriedArgument.h"
#include "terminal/ConsoleModeWin32.h"
#include "terminal/Messages.h"
#include "terminal/TerminalCommand.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

namespace {

// The arguments of the wide command line, each in the code page the program names files in.
// False when one holds a character that code page cannot carry: the file would be another, or none.
bool ArgumentsInCodePage(std::vector<std::string>& arguments)
{
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    bool exact = wide != nullptr;
    for (int n = 0; wide && n < count; ++n) {
        std::string argument;
        exact = ExactlyIn(wide[n], GetACP(), argument) && exact;
        arguments.push_back(argument);
    }
    LocalFree(wide);
    return exact;
}

// The command line after the program's name, as Windows reads that name: up to the next quote
// when it starts with one, else up to a blank.
const wchar_t* AfterProgramName(const wchar_t* line)
{
    if (*line == L'"') {
        line = wcschr(line + 1, L'"');
        return line ? line + 1 : L"";
    }
    while (*line && *line != L' ' && *line != L'\t') ++line;
    return line;
}

std::wstring WindowsProgramPath()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L'.')) + L".exe";
}

// Tesselo.exe, run with this program's arguments as they were given; its exit code once it ends.
int RunWindowsProgram()
{
    const std::wstring program = WindowsProgramPath();
    std::wstring commandLine = L"\"" + program + L"\"" + AfterProgramName(GetCommandLineW());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ShowMessage("Tesselo.exe: " + EInOutError(GetLastError()).Message());
        return 1;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

}  // namespace

int main()
{
    std::vector<std::string> arguments;
    const bool carried = ArgumentsInCodePage(arguments);
    if (arguments.size() < 2 || !IsTerminalCommand(arguments[1])) return RunWindowsProgram();
    if (!carried) {
        ShowMessage(NameNotCarried().Message());
        return 1;
    }
    const ConsoleMode console;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return RunTerminalCommand(static_cast<int>(arguments.size()), argv.data());
}
