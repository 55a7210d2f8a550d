#include "TestFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path folder = fs::temp_directory_path() /
                            ("tesselo-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(folder);
    path_ = folder.string();
}

TempFolder::~TempFolder()
{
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
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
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
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) contents[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        else if (fs::is_directory(status)) contents[name] = "<folder>";
        else if (fs::is_regular_file(status)) contents[name] = ReadableBytes(entry.path().string());
        else contents[name] = "<special>";
    }
    return contents;
}

std::string SpecialPath(const std::string& relative)
{
    const char* root = std::getenv("TESSELO_SPECIAL_FILES");
    if (!root || !*root) return {};
    return HostPath(std::string(root) + "/" + relative);
}
