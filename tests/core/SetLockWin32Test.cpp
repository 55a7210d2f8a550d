// The set's lock on Windows in a folder others may write to: what another user leaves or holds
// there, under the lock's old fixed name or under the form each run's lock takes, keeps no run
// of the owner's out, and is left as it was; this user's own lock files still count.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"

#include "ChildProcess.h"
#include "Refusals.h"
#include "TestFiles.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// The file created under name and held open without sharing, as a run holds its lock.
class HeldFile {
public:
    explicit HeldFile(const std::string& name)
        : handle_(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr))
    {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "cannot create " << name;
    }
    ~HeldFile() { CloseHandle(handle_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    HANDLE handle_;
};

// Gives the file to another user of the host (nobody), as if that user had created it: Wine
// takes a file's owner from its owner on the host, whose path Wine's own export tells.
void GiveAway(const std::string& path)
{
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    ASSERT_TRUE(unixFileName) << "runs under Wine only";
    std::wstring wide(path.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    char* unixPath = unixFileName(wide.c_str());
    ASSERT_TRUE(unixPath);
    ChildProcess chown(HostPath("/bin/chown"), {"65534:65534", unixPath});
    HeapFree(GetProcessHeap(), 0, unixPath);
    ASSERT_EQ(chown.Wait(), 0) << "cannot give " << path << " away";
}

}  // namespace

// Another user's files under the old fixed name and under a run's form, both held open without
// sharing: the split takes the set all the same, writes its set, and leaves both as they were.
TEST(SetLockWin32, AnotherUsersFilesKeepNoRunOut)
{
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string bytes = PatternBytes(2 * 1024 + 5, 9);
    WriteWholeFile(base, bytes);
    HeldFile fixed(folder / ".tesselo.data"), formed(folder / ".tesselo.data.qw3rty");
    GiveAway(folder / ".tesselo.data");
    GiveAway(folder / ".tesselo.data.qw3rty");

    SplitReceiver toTheEnd;
    SplitFile(base, "1", toTheEnd);
    EXPECT_EQ(ListPieces(base).size(), 3u);
    EXPECT_EQ(FileNames(folder.Path()),
              (std::vector<std::string>{".tesselo.data", ".tesselo.data.qw3rty", "data", MakePieceName("data", 1),
                                        MakePieceName("data", 2), MakePieceName("data", 3), "data.split.sha256"}));
}

// This user's own lock file, held, keeps the split out with every file as it was; once no longer
// held, it is taken for a run's that ended, and goes with the next run. A lock file of another set
// beside them is left alone.
TEST(SetLockWin32, OwnLockFilesCount)
{
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string bytes = PatternBytes(2 * 1024, 3);
    WriteWholeFile(base, bytes);
    WriteWholeFile(folder / ".tesselo.data.bin.left02", "");
    {
        HeldFile held(folder / ".tesselo.data.held01");
        ExpectSplitRefused(base, FileInUse("data"));
    }
    SplitReceiver toTheEnd;
    SplitFile(base, "1", toTheEnd);
    EXPECT_EQ(FileNames(folder.Path()),
              (std::vector<std::string>{".tesselo.data.bin.left02", "data", MakePieceName("data", 1),
                                        MakePieceName("data", 2), "data.split.sha256"}));
}
