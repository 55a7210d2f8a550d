// The file access of the split and the combine: files opened by name and read or written
// from their start in blocks. Every step that can fail raises an EInOutError with the code
// the system gave, in the Windows numbering on every platform; on Windows its message is the
// code's text, elsewhere it names the file and gives the system's own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class Sharing {
    // Others may read and write the file meanwhile.
    Shared,
    // No one else may open the file meanwhile; raises FileInUse when someone holds it already.
    Exclusive,
};

enum class Links {
    // A name that is a link opens the file it leads to: the source the user chose to split.
    Follow,
    // A name that is a link is refused with LinkNotFollowed: pieces, and every file written.
    Refuse,
};

// A link is a symbolic link (on Windows a symbolic link or a junction), dangling or not; the
// file layer follows one only where its caller asks it to (Links::Follow).
enum class FileKind { Missing, Regular, Folder, Link, Other };

// The permission bits of a file (read, write and execute for owner, group and others), as
// POSIX gives them; Windows files take the permissions their folder passes on instead.
using Permissions = std::uint32_t;
// What a file whose permissions are unknown is created with: read and write for its owner.
constexpr Permissions OwnerOnly = 0600;

// What tells one file from another on the system, whatever names lead to it.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity& other) const { return volume == other.volume && index == other.index; }
    bool operator<(const FileIdentity& other) const
    {
        return volume != other.volume ? volume < other.volume : index < other.index;
    }
};

struct FileFacts {
    FileKind kind = FileKind::Missing;
    FileIdentity identity;
    std::int64_t length = 0;
    Permissions permissions = OwnerOnly;
    // How many names in the file system lead to the file (hard links).
    std::uint32_t names = 1;
};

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

    // The file layer's operations reach the handle through BlockFileAccess.h, its own header.
    friend class BlockFileAccess;
};

// Opens a file that exists, for reading only, shared for reading and writing. A FIFO or a
// device is opened without waiting for a peer.
BlockFile OpenExisting(const std::string& name, Links links = Links::Refuse);
// Opens a file for reading and writing without changing it, or creates it empty with those
// permissions (less those the user's settings take away) when there is none; created tells
// which. Never opens or creates anything through a link, dangling or not: a link under the name
// is refused with LinkNotFollowed.
BlockFile OpenOrCreate(const std::string& name, Sharing sharing, bool& created, Permissions permissions = OwnerOnly);
// Creates the file empty with those permissions (less those the user's settings take away) and
// opens it for reading and writing, only where nothing at all stands under the name: a file, a
// link (dangling or not) or anything else there is left as it is, and the file returned is
// closed.
BlockFile CreateNew(const std::string& name, Permissions permissions);
// Takes from an existing file every permission it has beyond those given, before anything is
// written to it, so that bytes are never more open to others than where they came from.
void LimitPermissions(BlockFile& file, Permissions permissions);
// Cuts the file to length bytes; the next write or read goes on from there.
void CutFile(BlockFile& file, std::int64_t length);
// Puts the place of the next read or write at offset bytes from the start.
void MoveTo(BlockFile& file, std::int64_t offset);
// Where the next read or write of the file goes.
std::int64_t PositionOf(BlockFile& file);
// One read of up to count bytes; 0 at the end of the file.
std::size_t ReadBlock(BlockFile& file, void* buffer, std::size_t count);
// One read of up to count bytes from offset; 0 at the end of the file. Elsewhere than on Windows
// the place of the next read or write stays as it was, so another thread may read a part of the
// file this way while this one goes on writing it.
std::size_t ReadBlockAt(BlockFile& file, std::int64_t offset, void* buffer, std::size_t count);
// One write of up to count bytes; returns the count the system took.
std::size_t WriteBlock(BlockFile& file, const void* buffer, std::size_t count);
// Returns once every byte written to the file is on the disk.
void FlushFile(BlockFile& file);
void CloseFile(BlockFile& file);

// What stands under a name, without opening the file for reading or writing, so that a FIFO or
// a device is never waited on; a link is reported as a link, not followed. Never raises: a name
// that cannot be looked up leads to nothing.
FileFacts LookUpFile(const std::string& name);
// What an open file is.
FileFacts FactsOf(BlockFile& file);

// True when an entry of exactly that name exists that is not a folder: a link counts, so that
// a link under a piece's name is seen and refused, not passed over. Never raises.
bool PieceExists(const std::string& name);
// Removes the file (a link itself, never what it leads to); true when it was removed. Never
// raises.
bool RemoveFile(const std::string& name);
// As RemoveFile; when the file stays, reason holds the system's words for why.
bool RemoveFile(const std::string& name, std::string& reason);
// Removes the file, or raises the failure that kept it.
void RemoveFileOrFail(const std::string& name);
// Hands the name of each entry in the folder that holds path to take, one at a time, so that a
// folder of any size costs no memory; nothing when it cannot be listed.
void ForEachNameBeside(const std::string& path, const std::function<void(const std::string&)>& take);
// Makes the entry of a file just created in its folder last through a power cut.
void FlushFolderOf(const std::string& name);
// Puts the file from in place of the file to, in one step: to is either the old file or the new
// one, whenever the system stops; the new name lasts through a power cut.
void RenameOver(const std::string& from, const std::string& to);
