// The file access of the split and the combine: files opened by name and read or written
// from their start in blocks. Every step that can fail raises an EInOutError with the code
// the system gave, in the Windows numbering on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class BlockFile {
public:
    BlockFile() = default;
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;
    BlockFile(BlockFile&& other) noexcept;
    BlockFile& operator=(BlockFile&& other) noexcept;
    // A file still open when its owner ends, through a failure, is closed here.
    ~BlockFile();

    bool IsOpen() const { return handle_ != ClosedHandle; }

private:
    static constexpr std::intptr_t ClosedHandle = -1;
    BlockFile(std::intptr_t handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    // Closes a handle without reporting anything; the system's own part of the destructor.
    static void Release(std::intptr_t handle) noexcept;

    std::intptr_t handle_ = ClosedHandle;
    std::string name_;

    friend BlockFile OpenExisting(const std::string& name);
    friend BlockFile CreateOrTruncate(const std::string& name);
    friend std::size_t ReadBlock(BlockFile& file, void* buffer, std::size_t count);
    friend std::size_t WriteBlock(BlockFile& file, const void* buffer, std::size_t count);
    friend std::int64_t FileLength(BlockFile& file);
    friend void CloseFile(BlockFile& file);
};

// Opens a file that exists, for reading and writing, shared for reading and writing.
BlockFile OpenExisting(const std::string& name);
// Creates the file, or empties the one that exists; opened as by OpenExisting.
BlockFile CreateOrTruncate(const std::string& name);
// One read of up to count bytes; 0 at the end of the file.
std::size_t ReadBlock(BlockFile& file, void* buffer, std::size_t count);
// One write of up to count bytes; returns the count the system took.
std::size_t WriteBlock(BlockFile& file, const void* buffer, std::size_t count);
std::int64_t FileLength(BlockFile& file);
void CloseFile(BlockFile& file);

// True when a file (not a folder) of exactly that name exists. Never raises.
bool PieceExists(const std::string& name);
// Removes the file; true when it was removed. Never raises.
bool DeletePiece(const std::string& name);
