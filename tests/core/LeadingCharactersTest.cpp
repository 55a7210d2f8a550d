// Texts in UTF-8: limits count characters, cuts never split one, and the failure box's period
// follows a letter of any script.
#include "failures/Failures.h"
#include "failures/LeadingCharacters.h"

#include <gtest/gtest.h>

TEST(LeadingCharacters, CountsAndCutsWholeCharacters)
{
    const std::string greek = "\xce\xb1\xce\xb2\xce\xb3";                 // αβγ, 2 bytes each
    const std::string japanese = "\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf";  // データ, 3 bytes each
    const std::string clef = "\xf0\x9d\x84\x9e";                          // 𝄞, 4 bytes
    const struct {
        std::string text;
        std::size_t count;
        std::size_t characters;
        std::string leading;
    } cases[] = {
        {"report", 3, 6, "rep"},
        {"report", 6, 6, "report"},
        {"report", 10, 6, "report"},
        {greek, 2, 3, "\xce\xb1\xce\xb2"},
        {japanese, 1, 3, "\xe3\x83\x87"},
        {"a" + clef + "b", 2, 3, "a" + clef},
        {"a" + clef + "b", 1, 3, "a"},
        {"", 5, 0, ""},
        {greek, 0, 3, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterCount(c.text), c.characters) << c.text;
        EXPECT_EQ(LeadingCharacters(c.text, c.count), c.leading) << c.text << " to " << c.count;
    }
}

// A quoted size text keeps sixty characters of any script.
TEST(LeadingCharacters, QuotedKeepsSixtyCharacters)
{
    std::string greek;
    for (int i = 0; i < 70; ++i) greek += "\xce\xb1";
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += "\xce\xb1";
    EXPECT_EQ(NotAnInteger(greek).Message(), "'" + sixty + "...' is not a valid integer value");
    // Sixty characters of two bytes each are quoted whole.
    EXPECT_EQ(NotAnInteger(sixty).Message(), "'" + sixty + "' is not a valid integer value");
}

// A failure ending in a letter of any script gets its period.
TEST(LeadingCharacters, PeriodAfterLetterOfAnyScript)
{
    for (const std::string letter : {"\xc5\xba", "\xce\xb3", "\xe3\x82\xbf", "\xf0\x9d\x84\x9e"})
        EXPECT_EQ(FailureBoxText("Ends in " + letter), "Ends in " + letter + ".");
}
