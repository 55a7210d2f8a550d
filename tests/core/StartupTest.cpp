#include "failures/Failures.h"
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

// Words are split at blanks and grouped with quotes.
TEST(ArgumentOfCommandLine, BlanksAndQuotes)
{
    const struct {
        const char* line;
        int n;
        std::string argument;
    } cases[] = {
        {"Tesselo.exe /Split C:\\report.doc", 0, "Tesselo.exe"},
        {"Tesselo.exe /Split C:\\report.doc", 1, "/Split"},
        {"Tesselo.exe /Split C:\\report.doc", 2, "C:\\report.doc"},
        {"Tesselo.exe /Split C:\\report.doc", 3, ""},
        {"Tesselo.exe", 1, ""},
        {"", 0, ""},
        // A path with a blank, without quotes: only its first part is the path.
        {"Tesselo.exe /Split C:\\My Files\\a.doc", 2, "C:\\My"},
        {"Tesselo.exe /Split C:\\My Files\\a.doc", 3, "Files\\a.doc"},
        {"Tesselo.exe /Split \"C:\\My Files\\a.doc\"", 2, "C:\\My Files\\a.doc"},
        // An unclosed quote runs to the end of the line.
        {"Tesselo.exe /Combine \"C:\\My Files\\a.001.split  x", 2, "C:\\My Files\\a.001.split  x"},
        // Quotes only group; a pair of them at the start of a word is no word.
        {"Tesselo.exe \"/Sp\"lit x", 1, "/Split"},
        {"\"C:\\Program Files\\Tesselo.exe\" /Split x", 0, "C:\\Program Files\\Tesselo.exe"},
        {"Tesselo.exe \"\" /Split x", 1, "/Split"},
        {"Tesselo.exe /Split \"\" \"\" x", 2, "x"},
        {"Tesselo.exe \"\"\"\" /Split", 1, "/Split"},
        // Control characters separate like blanks; a backslash is an ordinary character.
        {"Tesselo.exe\t/Split\r\n\\\"x y\\\"", 2, "\\x y\\"},
        {"Tesselo.exe /Split \xe9t\xe9.doc", 2, "\xe9t\xe9.doc"},
    };
    for (const auto& c : cases) EXPECT_EQ(ArgumentOfCommandLine(c.line, c.n), c.argument) << c.line << " #" << c.n;
}

// An argument is cut at MaxArgumentLength, and the rest goes on.
TEST(ArgumentOfCommandLine, CutsLongArguments)
{
    const std::string longWord(MaxArgumentLength + 5, 'a');
    const std::string line = "Tesselo.exe " + longWord + " next";
    EXPECT_EQ(ArgumentOfCommandLine(line.c_str(), 1), std::string(MaxArgumentLength, 'a'));
    EXPECT_EQ(ArgumentOfCommandLine(line.c_str(), 2), "aaaaa");
    EXPECT_EQ(ArgumentOfCommandLine(line.c_str(), 3), "next");

    const std::string quoted = "Tesselo.exe \"" + std::string(MaxArgumentLength, 'q') + "\" next";
    EXPECT_EQ(ArgumentOfCommandLine(quoted.c_str(), 1).size(), MaxArgumentLength);
}

// The text names the kind, the module, the address and the message.
TEST(UnhandledFailureText, KindModuleAddress)
{
    EXPECT_EQ(UnhandledFailureText("EOutOfMemory", "Tesselo.exe", 0x1a2b, "Out of memory"),
              "Exception EOutOfMemory in module Tesselo.exe at 00001A2B.\nOut of memory.");
    EXPECT_EQ(UnhandledFailureText("Exception", "Tesselo.exe", 0, "Ends."),
              "Exception Exception in module Tesselo.exe at 00000000.\nEnds.");
    EXPECT_EQ(UnhandledFailureText("Exception", "Tesselo.exe", 16, ""),
              "Exception Exception in module Tesselo.exe at 00000010.\n");
}
