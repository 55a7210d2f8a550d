// What only the POSIX file layer has: its failures, in the system's words and with Windows
// codes, and the special files and symbolic links that may stand under the name of a piece.
#include "failures/Failures.h"
#include "pieces/BlockFile.h"
#include "pieces/PieceSet.h"
#include "pieces/PosixErrors.h"
#include "pieces/SplitFile.h"

#include "ExpectInOutError.h"
#include "Refusals.h"
#include "TestFiles.h"

#include <cerrno>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void MakeFifo(const std::string& name)
{
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0) << name;
}

void MakeSymlink(const std::string& target, const std::string& name)
{
    ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0) << name;
}

}  // namespace

// A FIFO is refused before it is opened: were it opened, the run would wait for a peer forever.
TEST(PosixFiles, CombineRefusesFifosAndLinks)
{
    const struct {
        const char* what;
        std::function<void(const std::string& base)> make;
        const char* message;
    } cases[] = {
        {"a FIFO as piece 2", [](const std::string& base) { MakeFifo(MakePieceName(base, 2)); },
         "data.002.split is not a regular file"},
        {"a FIFO as the output",
         [](const std::string& base) {
             RemoveFile(base);
             MakeFifo(base);
         },
         "data is not a regular file"},
        {"piece 2 a link to piece 1",
         [](const std::string& base) { MakeSymlink("data.001.split", MakePieceName(base, 2)); },
         "data.002.split is the same file as data.001.split"},
        {"the output a link to piece 1",
         [](const std::string& base) {
             RemoveFile(base);
             MakeSymlink("data.001.split", base);
         },
         "data.001.split is the same file as data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string base = folder / "data";
        WriteWholeFile(base, "the original");
        WriteWholeFile(MakePieceName(base, 1), "0123456789");
        WriteWholeFile(MakePieceName(base, 3), "01234");
        c.make(base);
        if (!PieceExists(MakePieceName(base, 2))) WriteWholeFile(MakePieceName(base, 2), "0123456789");
        ExpectRefusedUntouched(folder.Path(), MakePieceName(base, 1), c.message);
    }
}

// A split never writes through a link to its source, nor opens a fifo.
TEST(PosixFiles, SplitAvoidsLinksAndFifos)
{
    const struct {
        const char* what;
        std::function<void(const std::string& source)> make;
        const char* message;
    } cases[] = {
        {"piece 1 a link to the source",
         [](const std::string& source) { MakeSymlink("data", MakePieceName(source, 1)); },
         "data.001.split is the same file as data"},
        {"piece 2 a FIFO", [](const std::string& source) { MakeFifo(MakePieceName(source, 2)); },
         "data.002.split is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string source = folder / "data";
        const std::string bytes = PatternBytes(3000, 6);
        WriteWholeFile(source, bytes);
        c.make(source);
        ExpectSplitRefused(source, c.message);
        EXPECT_EQ(ReadWholeFile(source), bytes);
        EXPECT_FALSE(FileExists(MakePieceName(source, 3)));
    }
}

// Each failure carries the code Windows gives for the same situation, which the program acts
// on, and says in the system's words what went wrong with which file.
TEST(PosixFiles, FailureInTheSystemsWords)
{
    TempFolder folder;
    WriteWholeFile(folder / "file", "x");
    const struct {
        int error;
        std::string name;
        std::uint32_t code;
        const char* message;
    } cases[] = {
        {ENOENT, folder / "missing", ErrorFileNotFound, "Cannot read “missing”: No such file or directory"},
        {ENOENT, folder / "missing/file", ErrorPathNotFound, "Cannot read “file”: No such file or directory"},
        {ENOTDIR, folder / "file/x", ErrorPathNotFound, "Cannot read “x”: Not a directory"},
        {EMFILE, "x", ErrorTooManyOpenFiles, "Cannot read “x”: Too many open files"},
        {ENFILE, "x", ErrorTooManyOpenFiles, "Cannot read “x”: Too many open files in system"},
        {EACCES, "x", ErrorAccessDenied, "Cannot read “x”: Permission denied"},
        {EPERM, "x", ErrorAccessDenied, "Cannot read “x”: Operation not permitted"},
        {EISDIR, "x", ErrorAccessDenied, "Cannot read “x”: Is a directory"},
        {EROFS, "x", ErrorAccessDenied, "Cannot read “x”: Read-only file system"},
        {ENOSPC, "x", ErrorDiskFull, "Cannot read “x”: No space left on device"},
        {ENAMETOOLONG, "x", ErrorFilenameExceedsRange, "Cannot read “x”: File name too long"},
        {EIO, "x", ErrorIoDevice, "Cannot read “x”: Input/output error"},
        {EDQUOT, "x", ErrorDiskQuotaExceeded, "Cannot read “x”: Disk quota exceeded"},
        {EPROTO, "x", ErrorGenFailure, "Cannot read “x”: Protocol error"},
        {ENOENT, "/", ErrorFileNotFound, "Cannot read “/”: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const EInOutError failure = FileStepFailure("read", c.error, c.name);
        EXPECT_EQ(failure.ErrorCode(), c.code);
        EXPECT_EQ(failure.Message(), c.message);
    }
}

// The split says which step failed on which file.
TEST(PosixFiles, SplitNamesFailedStepAndFile)
{
    TempFolder folder;
    // A source whose piece names are one character too long for the file system.
    const std::string longName(NAME_MAX - 9, 'n');
    WriteWholeFile(folder / longName, "data");
    const struct {
        std::string source;
        std::uint32_t code;
        std::string message;
    } cases[] = {
        {folder / "missing/report.doc", ErrorPathNotFound, "Cannot open “report.doc”: No such file or directory"},
        // Refused before the piece is created: no file step has failed, so there is no code.
        {folder / longName, 0,
         "The pieces of " + longName +
             " would have names too long to be opened: move the file to a folder with a shorter path, or give it a "
             "shorter name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            SplitReceiver toTheEnd;
            SplitFile(c.source, "1", toTheEnd);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& failure) {
            const auto* inOut = dynamic_cast<const EInOutError*>(&failure);
            EXPECT_EQ(inOut ? inOut->ErrorCode() : 0u, c.code);
            EXPECT_EQ(failure.Message(), c.message);
        }
    }
    EXPECT_EQ(FolderContents(folder.Path()).size(), 1u);
}

// Running out of file handles is "too many open files".
TEST(PosixFiles, OutOfFileHandles)
{
    TempFolder folder;
    const std::string name = folder / "file";
    WriteWholeFile(name, "x");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);

    std::vector<BlockFile> open;
    std::uint32_t code = 0;
    std::string message;
    try {
        for (int i = 0; i < 64; ++i) open.push_back(OpenExisting(name));
    } catch (const EInOutError& failure) {
        code = failure.ErrorCode();
        message = failure.Message();
    }
    open.clear();
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(code, ErrorTooManyOpenFiles);
    EXPECT_EQ(message, "Cannot open “file”: Too many open files");
}
