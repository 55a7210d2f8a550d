// Names in a code page with characters of two bytes, as a Japanese Windows before 10 version
// 1903 passes them: the second byte of 表 (0x95 0x5C in Shift-JIS) is a backslash, and must
// not be taken for the end of a folder. Run by ctest as DoubleByteCodePage, in a Japanese locale.
#include "files/FileNameHandler.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

constexpr UINT ShiftJis = 932;

#define REQUIRE_SHIFT_JIS() \
    if (GetACP() != ShiftJis) GTEST_SKIP() << "needs the Japanese code page (ctest runs it as DoubleByteCodePage)"

const std::string Table = "\x95\x5C";           // 表
const std::string Report = "\x95\xf1\x8d\x90";  // 報告

}  // namespace

// The file name ends only at a real separator.
TEST(DoubleByteCodePage, NameEndsAtRealSeparator)
{
    REQUIRE_SHIFT_JIS();
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"C:\\Data\\" + Table + ".txt", Table + ".txt"},
        {"C:\\" + Table + "\\" + Report + Table + ".txt.001.split", Report + Table + ".txt.001.split"},
        {Table, Table},
        {"C:" + Table, Table},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
}
