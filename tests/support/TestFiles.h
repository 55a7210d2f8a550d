// Real files in a temporary folder, for the core tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The path of a name inside the folder, in the form the program is given paths.
    std::string operator/(const std::string& name) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Bytes that differ from file to file and from offset to offset.
std::string PatternBytes(std::size_t length, std::uint32_t seed);

void WriteWholeFile(const std::string& path, const std::string& bytes);
std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
void MakeFolder(const std::string& path);
std::int64_t SizeOf(const std::string& path);
// The names of the entries of a folder, sorted.
std::vector<std::string> FileNames(const std::string& folder);
// The names of the pieces of the set under basePath that exist, from piece 1 up to the first
// one missing.
std::vector<std::string> ListPieces(const std::string& basePath);
// A second name for the same file.
void MakeHardLink(const std::string& existing, const std::string& newName);

// Every entry of a folder by name: a file's bytes, or what else the entry is ("<folder>",
// "<link to ...>", "<special>"), so that two snapshots show any change to any file.
std::map<std::string, std::string> FolderContents(const std::string& folder);

// As FolderContents, with each file's and folder's permission bits in front ("0600 ..."), so
// that two snapshots show a widened or narrowed file as well.
std::map<std::string, std::string> FolderSnapshot(const std::string& folder);
// The permission bits of a file, as "0644".
std::string ModeOf(const std::string& path);

// Runs the step on a thread of its own and waits at most seconds for it, passing on what it
// raises. A step that has not ended by then (an endless loop) fails the test, and ends the test
// program, since nothing else can stop it.
void WithinSeconds(int seconds, const std::function<void()>& step);

// A place prepared by tests/fixtures/special-files.sh ("full/name", "locked/locked.bin" ...),
// as a path this program can open; empty when the tests run without that fixture.
std::string SpecialPath(const std::string& relative);

// The path under which this program sees an absolute path of the host's file system.
std::string HostPath(const std::string& unixPath);

#define REQUIRE_SPECIAL_FILES() \
    if (SpecialPath("").empty()) GTEST_SKIP() << "needs the SpecialFiles fixture (run through ctest)"
