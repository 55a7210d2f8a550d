// The order of the real Tesselo.exe's file calls in a join, as Wine's relay trace records them:
// no piece is deleted before the output's bytes up to its end are flushed to the disk, and the
// output takes its final name only after its last flush. It runs as its own CTest test through
// relay-trace.sh, which sends this program's standard error (and so that of the Tesselo it
// starts, where Wine writes the trace) to the file TESSELO_RELAY_TRACE.
#include "Driver.h"

#include "dialogs/Combine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>

namespace {

// Wine's relay trace of the programs started while it is in scope (WINEDEBUG in the environment
// they inherit), limited to the functions named in "dll.function;..." (the value RelayInclude of
// HKCU\Software\Wine\Debug, which Wine reads as a program starts).
class RelayTrace {
public:
    explicit RelayTrace(const std::string& functions)
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS ||
            RegSetValueExA(key_, "RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(functions.c_str()),
                           static_cast<DWORD>(functions.size() + 1)) != ERROR_SUCCESS)
            throw std::runtime_error("cannot limit the relay trace");
        char old[256] = "";
        if (GetEnvironmentVariableA("WINEDEBUG", old, sizeof old)) oldDebug_ = old;
        SetEnvironmentVariableA("WINEDEBUG", "+pid,+relay");
    }
    ~RelayTrace()
    {
        SetEnvironmentVariableA("WINEDEBUG", oldDebug_ ? oldDebug_->c_str() : nullptr);
        RegDeleteValueA(key_, "RelayInclude");
        RegCloseKey(key_);
    }
    RelayTrace(const RelayTrace&) = delete;
    RelayTrace& operator=(const RelayTrace&) = delete;

private:
    HKEY key_ = nullptr;
    std::optional<std::string> oldDebug_;
};

// One call as traced: the function, the name it was given (for the calls that take one), its
// other arguments, what it returned, the thread that made it, and where in the trace it began
// and ended (the trace's offsets of its two lines), so that calls of other threads made meanwhile
// are seen as such.
struct Call {
    std::string function, name;
    std::vector<unsigned long> arguments;
    unsigned long result = 0;
    std::string thread;
    std::size_t began = 0, ended = std::string::npos;
};

// The calls of one process, in the order they began, from lines such as
//   0124:0128:Call KERNEL32.DeleteFileA(00ce5ee8 "Z:\\tmp\\data.001.split") ret=00408de8
//   0124:0128:Ret  KERNEL32.DeleteFileA() retval=00000001 ret=00408de8
std::vector<Call> CallsOf(DWORD processId, const std::string& trace)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04lx:", static_cast<unsigned long>(processId));
    std::vector<Call> calls;
    // Of each thread, the call it is in.
    std::map<std::string, std::size_t> inCall;
    std::size_t start = 0;
    for (std::size_t end; (end = trace.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = trace.substr(start, end - start);
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string thread = line.substr(0, line.find(':', std::strlen(prefix)));
        const std::size_t call = line.find(":Call KERNEL32."), ret = line.find(":Ret  KERNEL32.");
        if (call != std::string::npos) {
            const std::size_t open = line.find('(', call), close = line.rfind(") ret=");
            Call traced;
            traced.function = line.substr(call + 15, open - call - 15);
            std::string arguments = line.substr(open + 1, close - open - 1);
            const std::size_t quote = arguments.find('"');
            if (quote != std::string::npos) {
                const std::size_t endQuote = arguments.rfind('"');
                for (std::size_t i = quote + 1; i < endQuote; ++i) {
                    if (arguments[i] == '\\') ++i;  // Wine puts a backslash before a backslash or a quote
                    traced.name += arguments[i];
                }
                arguments.erase(0, endQuote + 1);
            }
            for (std::size_t at = 0; at < arguments.size();) {
                const std::size_t comma = arguments.find(',', at);
                const std::string word = arguments.substr(at, comma == std::string::npos ? comma : comma - at);
                if (!word.empty()) traced.arguments.push_back(std::stoul(word, nullptr, 16));
                at = comma == std::string::npos ? arguments.size() : comma + 1;
            }
            traced.thread = thread;
            traced.began = start;
            inCall[thread] = calls.size();
            calls.push_back(traced);
        } else if (ret != std::string::npos && inCall.count(thread)) {
            Call& returned = calls[inCall[thread]];
            returned.result = std::stoul(line.substr(line.find("retval=") + 7), nullptr, 16);
            returned.ended = start;
            inCall.erase(thread);
        }
    }
    return calls;
}

std::string PieceName(const std::string& base, int ordinal)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%03d.split", ordinal);
    return base + suffix;
}

// What in the calls breaks the order, a line per fault; empty when, for each piece, the writes
// to the output (the part file the run opened for writing) from its last opening to the opening
// of the next piece carry all its bytes, and a successful flush of the output begins after the
// last of those writes has ended and ends before the piece's deletion begins. Later pieces may be
// written meanwhile, also while the flush goes on, on a thread of its own: the join flushes once
// for a batch of pieces, beside the copy of the next. The output is never opened for writing
// under its final name, and takes it in one rename after its last write and flush and before the
// last piece is deleted; it is flushed on a thread of its own.
std::string OrderFaults(const std::vector<Call>& calls, const std::string& base, const std::vector<std::string>& pieces)
{
    const std::string part = base + ".split.part";
    const auto opensForWriting = [](const Call& call, const std::string& name) {
        return call.function == "CreateFileA" && call.name == name && (call.arguments.at(0) & GENERIC_WRITE);
    };
    unsigned long output = 0;
    for (const Call& call : calls) {
        if (opensForWriting(call, part)) output = call.result;
        if (opensForWriting(call, base)) return "the output is opened for writing under its final name\n";
    }
    if (!output) return "the output is never opened for writing\n";
    const auto is = [&](const Call& call, const char* function, unsigned long handle) {
        return call.function == function && call.arguments.at(0) == handle && call.result;
    };
    // The trace gives MoveFileExA's two names as one: from the first quote to the last.
    const std::string from = part + "\",", to = " \"" + base;
    std::size_t renamed = calls.size();
    for (std::size_t at = 0; at < calls.size(); ++at)
        if (calls[at].function == "MoveFileExA" && calls[at].result && calls[at].name.rfind(from, 0) == 0 &&
            calls[at].name.size() > to.size() &&
            calls[at].name.compare(calls[at].name.size() - to.size(), to.size(), to) == 0)
            renamed = at;
    if (renamed == calls.size()) return "the output never takes its final name\n";
    const auto isPiece = [&](const std::string& name) {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (name == PieceName(base, static_cast<int>(i + 1))) return true;
        return false;
    };

    std::string faults;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string name = PieceName(base, static_cast<int>(i + 1));
        std::size_t deleted = calls.size(), opened = calls.size();
        for (std::size_t at = 0; at < calls.size(); ++at)
            if (calls[at].function == "DeleteFileA" && calls[at].name == name && calls[at].result) deleted = at;
        for (std::size_t at = 0; at < deleted && deleted < calls.size(); ++at)
            if (calls[at].function == "CreateFileA" && calls[at].name == name) opened = at;
        if (opened >= deleted) {
            faults += name + " is not opened, then deleted\n";
            continue;
        }
        unsigned long written = 0;
        std::size_t lastWrite = opened;
        for (std::size_t at = opened + 1; at < deleted; ++at) {
            if (calls[at].function == "CreateFileA" && isPiece(calls[at].name)) break;
            if (is(calls[at], "WriteFile", output)) {
                written += calls[at].arguments.at(2);
                lastWrite = at;
            }
        }
        bool flushed = false;
        for (const Call& call : calls)
            if (is(call, "FlushFileBuffers", output) && call.began > calls[lastWrite].ended &&
                call.ended < calls[deleted].began)
                flushed = true;
        if (written != pieces[i].size())
            faults += name + ": " + std::to_string(written) +
                      " bytes written between its opening and the next piece's\n";
        if (!flushed) faults += name + " is deleted before the output is flushed\n";
        if (i + 1 == pieces.size() && deleted < renamed)
            faults += name + ", the last piece, is deleted before the output takes its final name\n";
    }
    std::size_t lastWrite = 0, lastFlush = 0;
    bool flushedBeside = false;
    for (std::size_t at = 0; at < calls.size(); ++at) {
        if (is(calls[at], "WriteFile", output)) lastWrite = at;
        if (is(calls[at], "FlushFileBuffers", output)) {
            lastFlush = at;
            flushedBeside = flushedBeside || calls[at].thread != calls[renamed].thread;
        }
    }
    if (!(calls[lastWrite].ended < calls[lastFlush].began && calls[lastFlush].ended < calls[renamed].began))
        faults += "the output takes its final name before its last write is flushed\n";
    // The copy goes on while the disk writes: the output is flushed on a thread of its own.
    if (!flushedBeside) faults += "the output is flushed only on the thread that copies the pieces\n";
    return faults;
}

// Each piece is deleted only after the output is flushed; the output takes its final name
// after its last flush and before the last piece goes.
TEST(CombineFlushOrder, DeletesOnlyAfterFlush)
{
    const char* tracePath = std::getenv("TESSELO_RELAY_TRACE");
    if (!tracePath) GTEST_SKIP() << "runs through relay-trace.sh, as the CTest test of the same name";
    TempFolder folder;
    const std::string base = folder / "data";
    const std::vector<std::string> pieces = {PatternBytes(3000, 1), PatternBytes(3000, 2), PatternBytes(1000, 3)};
    for (std::size_t i = 0; i < pieces.size(); ++i) WriteWholeFile(PieceName(base, static_cast<int>(i + 1)), pieces[i]);

    DWORD processId = 0;
    {
        RelayTrace relay("kernel32.CreateFileA;kernel32.WriteFile;kernel32.FlushFileBuffers;kernel32.DeleteFileA;"
                         "kernel32.MoveFileExA");
        TesseloRun run("/Combine \"" + PieceName(base, 1) + "\"");
        processId = run.ProcessId();
        HWND dialog = run.WaitForDialog("Combine");
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(DialogItem(dialog, CombineRows::cmdOK)); }))
            << "the join did not end";
        Click(DialogItem(dialog, CombineRows::cmdOK));
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_EQ(run.ExitCode(), 0u);
    }
    EXPECT_EQ(Changes({{"data", pieces[0] + pieces[1] + pieces[2]}}, FolderContents(folder.Path())), "");
    const std::vector<Call> calls = CallsOf(processId, ReadWholeFile(HostPath(tracePath)));
    EXPECT_EQ(OrderFaults(calls, base, pieces), "");
}

}  // namespace
