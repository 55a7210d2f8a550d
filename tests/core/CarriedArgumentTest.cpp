// A path on the command line is taken only when the code page carries it exactly: the ANSI
// line is made here as Windows makes it, with the best-fit look-alikes of the code page.
#include "startup/CarriedArgument.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// The command line as GetCommandLineA gives it in a process whose code page is codePage.
std::string AnsiLine(const std::wstring& line, unsigned codePage)
{
    const int length = WideCharToMultiByte(codePage, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                           nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, line.data(), static_cast<int>(line.size()), ansi.data(), length, nullptr, nullptr);
    return ansi;
}

}  // namespace

// Takes a path only when the code page has every character of it.
TEST(ArgumentCarriedExactly, NeedsEveryCharacter)
{
    const struct {
        const wchar_t* path;
        unsigned codePage;
        bool carried;
    } cases[] = {
        {L"C:\\Data\\lódz.txt", 1252, true},
        // Best fit would pass ł as l and ź as z: the name of another file.
        {L"C:\\Data\\łódź.txt", 1252, false},
        {L"C:\\Data\\łódź.txt", 1250, true},
        {L"C:\\Δεδομένα\\αρχείο.txt", 1252, false},
        {L"C:\\Δεδομένα\\αρχείο.txt", 1253, true},
        {L"C:\\データ\\ファイル.txt", 1252, false},
        {L"C:\\データ\\ファイル.txt", 932, true},
        // A trail byte of Shift-JIS that is a backslash (表 is 0x95 0x5C) comes through whole.
        {L"C:\\表\\表.txt", 932, true},
        // Full-width letters have look-alikes in every code page.
        {L"C:\\Data\\ｒｅｐｏｒｔ.txt", 1252, false},
        {L"C:\\Data\\łódź αρχείο データ.txt", CP_UTF8, true},
    };
    for (const auto& c : cases) {
        const std::wstring line = std::wstring(L"\"C:\\Program Files\\Tesselo\\Tesselo.exe\" /Split \"") + c.path +
                                  L"\"";
        EXPECT_EQ(ArgumentCarriedExactly(line, AnsiLine(line, c.codePage), 2, c.codePage), c.carried)
            << "code page " << c.codePage << ", case " << (&c - cases);
    }
}

// A look-alike before the path that moves its words is no exact path.
TEST(ArgumentCarriedExactly, LookAlikeThatMovesWords)
{
    // The full-width quote's look-alike is the quote character: in the ANSI line it opens a
    // quoted stretch in the program's own name, and argument 2 comes out as another text.
    const std::wstring line = L"C:\\Tools\\＂Tesselo\\Tesselo.exe /Split \"C:\\Data\\a b.txt\"";
    EXPECT_FALSE(ArgumentCarriedExactly(line, AnsiLine(line, 1252), 2, 1252));
    const std::wstring plain = L"C:\\Tools\\Tesselo\\Tesselo.exe /Split \"C:\\Data\\a b.txt\"";
    EXPECT_TRUE(ArgumentCarriedExactly(plain, AnsiLine(plain, 1252), 2, 1252));
}
