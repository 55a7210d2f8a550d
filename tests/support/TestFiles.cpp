/*
 * Gives tests a folder of their own, repeatable file contents and ways to compare a folder before
 * and after a run. TempFolder makes the folder and removes it with all its contents when it goes
 * out of scope. FolderSnapshot builds on FolderContents and adds each entry's mode. WithinSeconds
 * stands apart: it ends the whole test process when a step hangs.
 */
#include "TestFiles.h"

#include "files/BlockFile.h"
#include "names/PieceSet.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    // The counter keeps folders apart that one process makes within the same clock tick, also from
    // several threads.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path folder = fs::temp_directory_path() /
                            ("tesselo-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(folder);
    path_ = folder.string();
}

TempFolder::~TempFolder()
{
    // The overload with an error code does not throw for a file that cannot be removed, which a
    // destructor must not do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempFolder::operator/(const std::string& name) const
{
    return (fs::path(path_) / name).string();
}

std::string PatternBytes(std::size_t length, std::uint32_t seed)
{
    std::string bytes(length, '\0');
    // The same seed gives the same bytes, and a shorter length gives a prefix of a longer one.
    // Unsigned arithmetic wraps at 32 bits. Seed 0 starts at state 1, whose next state is
    // 1103527590, so the first byte is 65.
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The top eight bits are taken because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps Windows from turning line feeds into CR LF, which would change the length.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write test file " + path);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read test file " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path)
{
    return fs::is_regular_file(path);
}

std::vector<std::string> ListPieces(const std::string& basePath)
{
    std::vector<std::string> pieces;
    // Stops at the first gap: with pieces 1, 2 and 4 there, only 1 and 2 are listed.
    for (std::int32_t ordinal = 1;; ++ordinal) {
        std::string name = MakePieceName(basePath, ordinal);
        if (!PieceExists(name)) return pieces;
        pieces.push_back(std::move(name));
    }
}

bool FolderExists(const std::string& path)
{
    return fs::is_directory(path);
}

void MakeFolder(const std::string& path)
{
    fs::create_directories(path);
}

std::int64_t SizeOf(const std::string& path)
{
    return static_cast<std::int64_t>(fs::file_size(path));
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The directory iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

void MakeHardLink(const std::string& existing, const std::string& newName)
{
    fs::create_hard_link(existing, newName);
}

namespace {

// A file that another holder keeps to itself (only Windows has such) is shown as held.
std::string ReadableBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<held>";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The status of the entry itself, so that a link is shown as a link and not as its target.
        // Only regular files are opened below, since opening a pipe could block.
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) contents[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        else if (fs::is_directory(status)) contents[name] = "<folder>";
        else if (fs::is_regular_file(status)) contents[name] = ReadableBytes(entry.path().string());
        else contents[name] = "<special>";
    }
    return contents;
}

std::string ModeOf(const std::string& path)
{
    char mode[8];
    // The mask keeps the set-id and sticky bits along with the permissions; a file with rw-r--r--
    // gives "0644".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(fs::symlink_status(path).permissions()) & 07777u);
    return mode;
}

std::map<std::string, std::string> FolderSnapshot(const std::string& folder)
{
    std::map<std::string, std::string> snapshot = FolderContents(folder);
    // The mode goes before the contents, as in "0644 abc", so that a change of mode alone also
    // shows as a difference.
    for (auto& [name, contents] : snapshot)
        if (!fs::is_symlink(fs::symlink_status(fs::path(folder) / name)))
            contents = ModeOf((fs::path(folder) / name).string()) + " " + contents;
    return snapshot;
}

void WithinSeconds(int seconds, const std::function<void()>& step)
{
    std::packaged_task<void()> task(step);
    std::future<void> done = task.get_future();
    // Detached, because a thread that hangs could never be joined. The future of a packaged_task
    // does not wait in its destructor, as one from std::async would.
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "the step did not end within " << seconds << " s";
        // _Exit need not flush streams, so the report is written out first. It also runs no
        // destructors, which matters while the step may still be using the test's objects.
        std::fflush(stdout);
        std::_Exit(1);
    }
    // Raises in the caller's thread what the step threw.
    done.get();
}

std::string SpecialPath(const std::string& relative)
{
    const char* root = std::getenv("TESSELO_SPECIAL_FILES");
    // An unset or empty variable gives an empty path, by which a test can tell that there are no
    // special files.
    if (!root || !*root) return {};
    return HostPath(std::string(root) + "/" + relative);
}
