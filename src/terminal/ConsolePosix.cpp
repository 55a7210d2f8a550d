#include "Console.h"

#include "StopSignal.h"
#include "StopSignalPosix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The terminal of the session, where the questions go even when standard input and output
// are redirected; standard input when that is a terminal but the session has none.
struct Terminal {
    int in = -1, out = -1;
    bool owned = false;

    Terminal()
    {
        const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (tty >= 0) {
            in = out = tty;
            owned = true;
        } else if (isatty(STDIN_FILENO)) {
            in = STDIN_FILENO;
            out = STDERR_FILENO;
        }
    }
    ~Terminal()
    {
        if (owned) close(in);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
};

void WriteAll(int fd, const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

// One line as typed; what was read before an end of input or a stop signal. The stop signals
// are let in only while the line is waited for (ppoll), so that one that comes just before the
// wait ends it too.
std::string ReadLine(int fd, bool& ended)
{
    sigset_t stops, others;
    sigemptyset(&stops);
    for (const int signal : StopSignals) sigaddset(&stops, signal);
    sigprocmask(SIG_BLOCK, &stops, &others);
    std::string line;
    char c = 0;
    for (;;) {
        pollfd input = {fd, POLLIN, 0};
        if (StopSignal() != 0 || (ppoll(&input, 1, nullptr, &others) < 0 && errno != EINTR) ||
            (input.revents != 0 && read(fd, &c, 1) <= 0)) {
            ended = true;
            break;
        }
        if (input.revents == 0) continue;
        if (c == '\n') break;
        line += c;
    }
    sigprocmask(SIG_SETMASK, &others, nullptr);
    return line;
}

}  // namespace

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

int TerminalWidth()
{
    winsize size = {};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void WriteToStandardError(const std::string& text)
{
    // Nothing to be done when the terminal takes no more: the line is only a display.
    if (write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

std::optional<std::string> AnswerOnTerminal(const std::string& prompt)
{
    const Terminal terminal;
    if (terminal.in < 0) return std::nullopt;
    WriteAll(terminal.out, prompt);
    bool ended = false;
    std::string answer = ReadLine(terminal.in, ended);
    // The next message starts on a line of its own.
    if (ended) WriteAll(terminal.out, "\n");
    return answer;
}
