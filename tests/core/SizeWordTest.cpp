// The piece size as typed in the dialog or after -s: what the split is given for each word, or
// the message that refuses it, there or as the split reads it.
#include "names/SizeWord.h"

#include "failures/Failures.h"
#include "names/SizeText.h"

#include "ExpectFailure.h"

#include <gtest/gtest.h>

namespace {

const struct {
    const char* word;
    // The K text the split is given.
    const char* sizeText;
} Accepted[] = {
    // A bare number is K and goes to the split as typed.
    {"1", "1"},
    {"1440", "1440"},
    {"$5A0", "$5A0"},
    {"2097151", "2097151"},
    {"2147483647", "2147483647"},
    // Units of 1024 and of 1000, in either letter case; fractions; bytes rounded down to K.
    {"1440K", "1440"},
    {"1440k", "1440"},
    {"1440KiB", "1440"},
    {"100M", "102400"},
    {"100MB", "97656"},
    {"1.44MB", "1406"},
    {"1.5G", "1572864"},
    {"1gib", "1048576"},
    {"1000KB", "976"},
    {"1.5K", "1"},
    {".5M", "512"},
    // Pieces of 2 GiB and more.
    {"2G", "2097152"},
    {"4GiB", "4194304"},
    {"1T", "1073741824"},
    {"2147483647K", "2147483647"},
    // The named sizes, in either letter case.
    {"fat32", "4194303"},
    {"FAT32", "4194303"},
    {"cd", "716800"},
    {"dvd", "4587520"},
    {"Dvd", "4587520"},
    {"bd", "23592960"},
};

Exception OutOfRange(const std::string& word)
{
    return PieceSizeOutOfRange(word, 1, 2147483647);
}

// Refused: no number, nothing whole, too large for a piece.
const struct {
    const char* word;
    Exception refusal;
} Refused[] = {
    {"0", OutOfRange("0")},
    {"-1", OutOfRange("-1")},
    {"2147483648", NotAnInteger("2147483648")},
    {"2147483648K", OutOfRange("2147483648K")},
    {"2T", OutOfRange("2T")},
    {"3000GB", OutOfRange("3000GB")},
    {"99999999999999999999999G", OutOfRange("99999999999999999999999G")},
    {"1000B", NotAnInteger("1000B")},
    {"0.5K", OutOfRange("0.5K")},
    {"1023B", NotAnInteger("1023B")},
    {"1e3", NotAnInteger("1e3")},
    {"12a", NotAnInteger("12a")},
    {"1.5", NotAnInteger("1.5")},
    {"1..5M", NotAnInteger("1..5M")},
    {"-1M", NotAnInteger("-1M")},
    {"M", NotAnInteger("M")},
    {".M", NotAnInteger(".M")},
    {"", NotAnInteger("")},
    // Only the names as they stand.
    {"fat", NotAnInteger("fat")},
    {"fat16", NotAnInteger("fat16")},
    {" cd", NotAnInteger(" cd")},
    {"dvd9", NotAnInteger("dvd9")},
    {"bd-r", NotAnInteger("bd-r")},
};

TEST(SizeWord, EachWordGivesItsSizeOrItsRefusal)
{
    for (const auto& c : Accepted) EXPECT_EQ(PieceSizeText(c.word), c.sizeText) << c.word;
    for (const auto& c : Refused) {
        SCOPED_TRACE(c.word);
        ExpectFailure(c.refusal, [&] { MaxPieceBytes(PieceSizeText(c.word)); });
    }
}

}  // namespace
