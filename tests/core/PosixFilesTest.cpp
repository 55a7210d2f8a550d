// What only the POSIX file layer has: the translation of its errors into Windows codes.
#include "pieces/BlockFile.h"
#include "pieces/PosixErrors.h"
#include "startup/Failures.h"

#include "TestFiles.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

TEST(PosixFiles, ErrorsGetTheCodesWindowsGivesForTheSameSituation)
{
    TempFolder folder;
    WriteWholeFile(folder / "file", "x");
    const struct {
        int error;
        std::string name;
        std::uint32_t code;
    } cases[] = {
        {ENOENT, folder / "missing", 2},   {ENOENT, folder / "missing/file", 3}, {ENOTDIR, folder / "file/x", 3},
        {EMFILE, "x", 4},                  {ENFILE, "x", 4},                     {EACCES, "x", 5},
        {EPERM, "x", 5},                   {EISDIR, "x", 5},                     {EROFS, "x", 5},
        {ENOSPC, "x", 112},                {ENAMETOOLONG, "x", 206},             {EIO, "x", 1117},
        {EDQUOT, "x", 1295},               {EPROTO, "x", 31},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowsErrorCode(c.error, c.name), c.code) << c.error << " " << c.name;
}

TEST(PosixFiles, RunningOutOfFileHandlesIsTooManyOpenFiles)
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
    try {
        for (int i = 0; i < 64; ++i) open.push_back(OpenExisting(name));
    } catch (const EInOutError& failure) {
        code = failure.ErrorCode();
    }
    open.clear();
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(code, 4u);
    EXPECT_EQ(InOutErrorMessage(code), "Too many open files");
}
