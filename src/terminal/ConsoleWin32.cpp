// The console of Tesselo.com. The questions go to CONIN$ and CONOUT$, the console itself, which
// stay there when standard input and output are redirected; a run without a console has none.
#include "Console.h"

#include "ConsoleModeWin32.h"
#include "StopSignal.h"

namespace {

HANDLE StandardError()
{
    return GetStdHandle(STD_ERROR_HANDLE);
}

std::wstring WideOf(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string CodePageOf(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                           nullptr);
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), converted.data(), length, nullptr,
                        nullptr);
    return converted;
}

void WriteConsoleText(HANDLE console, const std::wstring& text)
{
    DWORD written = 0;
    WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The console's input and output, opened for a question; invalid where the run has no console.
struct Console {
    HANDLE in, out;
    DWORD inputMode = 0;

    Console()
        : in(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr)),
          out(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr))
    {
        if (Open()) GetConsoleMode(in, &inputMode);
    }
    ~Console()
    {
        if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    bool Open() const { return in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE; }
};

enum class Input { Key, None, Closed };

// Whether a key is typed; other events (focus, mouse, keys let go) are taken out of the way.
Input KeyWaiting(HANDLE in)
{
    INPUT_RECORD record{};
    DWORD count = 0;
    for (;;) {
        if (!PeekConsoleInputW(in, &record, 1, &count)) return Input::Closed;
        if (count == 0) return Input::None;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        if (record.EventType == KEY_EVENT && key.bKeyDown && key.uChar.UnicodeChar != 0) return Input::Key;
        if (!ReadConsoleInputW(in, &record, 1, &count)) return Input::Closed;
    }
}

// One line typed at the console, as its own line editing takes it; nothing after a stop. The
// read waits until a key is typed, looking for a stop meanwhile: a read under way is ended by
// Ctrl+C on Windows, with nothing read, but not by Ctrl+Break, nor by either under Wine. The stop
// handler runs on a thread of its own, and is given a moment to note the stop a read ended with.
std::wstring ReadLine(HANDLE in)
{
    constexpr DWORD StopCheckInterval = 10, StopCheckTimes = 20;
    Input input = Input::None;
    while (StopSignal() == 0 && (input = KeyWaiting(in)) == Input::None) Sleep(StopCheckInterval);
    std::wstring line;
    wchar_t buffer[256];
    DWORD read = 0;
    while (input == Input::Key && StopSignal() == 0 && ReadConsoleW(in, buffer, 256, &read, nullptr) && read > 0) {
        line.append(buffer, read);
        if (line.back() == L'\n') break;
    }
    for (DWORD times = 0; input == Input::Key && read == 0 && StopSignal() == 0 && times < StopCheckTimes; ++times)
        Sleep(StopCheckInterval);
    if (StopSignal() != 0) return {};
    return line.substr(0, line.find_first_of(L"\r\n"));
}

}  // namespace

ConsoleMode::ConsoleMode()
    : codePage_(GetConsoleOutputCP()), errorModeRead_(GetConsoleMode(StandardError(), &errorMode_))
{
    SetConsoleOutputCP(GetACP());
    if (errorModeRead_)
        SetConsoleMode(StandardError(), errorMode_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

ConsoleMode::~ConsoleMode()
{
    if (codePage_ != 0) SetConsoleOutputCP(codePage_);
    if (errorModeRead_) SetConsoleMode(StandardError(), errorMode_);
}

// Only a console that draws control sequences (Windows 10 and later) can redraw the line in place.
bool StandardErrorIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(StandardError(), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

int TerminalWidth()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(StandardError(), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void WriteToStandardError(const std::string& text)
{
    // Nothing to be done when the console takes no more: the line is only a display.
    DWORD written = 0;
    WriteFile(StandardError(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::optional<std::string> AnswerOnTerminal(const std::string& prompt)
{
    const Console console;
    if (!console.Open()) return std::nullopt;
    WriteConsoleText(console.out, WideOf(prompt));
    // Ctrl+C stays a stop, not a key: the console calls the stop handler for it.
    SetConsoleMode(console.in, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    const std::wstring answer = ReadLine(console.in);
    SetConsoleMode(console.in, console.inputMode);
    // After a stop, the next message starts on a line of its own.
    if (StopSignal() != 0) WriteConsoleText(console.out, L"\r\n");
    return CodePageOf(answer);
}
