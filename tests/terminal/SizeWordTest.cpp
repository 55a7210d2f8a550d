// The piece size as typed after -s: what the split is given for each word, or the message
// that refuses it.
#include "terminal/SizeWord.h"

#include "failures/Failures.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    const char* word;
    // The K text the split is given, or nothing when the word is refused.
    const char* sizeText;
    // The refusal's message.
    const char* message;
};

const SizeCase Cases[] = {
    // A bare number is K, as the dialog reads it, and goes to the split as typed.
    {"1", "1", nullptr},
    {"1440", "1440", nullptr},
    {"$5A0", "$5A0", nullptr},
    {"2097151", "2097151", nullptr},
    // Units of 1024 and of 1000, in either letter case; fractions; bytes rounded down to K.
    {"1440K", "1440", nullptr},
    {"1440k", "1440", nullptr},
    {"1440KiB", "1440", nullptr},
    {"100M", "102400", nullptr},
    {"100MB", "97656", nullptr},
    {"1.44MB", "1406", nullptr},
    {"1.5G", "1572864", nullptr},
    {"1gib", "1048576", nullptr},
    {"1000KB", "976", nullptr},
    {"1.5K", "1", nullptr},
    {".5M", "512", nullptr},
    // Refused: no number, nothing whole, too large for a piece.
    {"0", nullptr, "'0' is not a valid piece size: enter 1 to 2097151 K"},
    {"-1", nullptr, "'-1' is not a valid piece size: enter 1 to 2097151 K"},
    {"2097152", nullptr, "'2097152' is not a valid piece size: enter 1 to 2097151 K"},
    {"2G", nullptr, "'2G' is not a valid piece size: enter 1 to 2097151 K"},
    {"4GiB", nullptr, "'4GiB' is not a valid piece size: enter 1 to 2097151 K"},
    {"1T", nullptr, "'1T' is not a valid piece size: enter 1 to 2097151 K"},
    {"99999999999999999999999G", nullptr, "'99999999999999999999999G' is not a valid piece size: enter 1 to 2097151 K"},
    {"1000B", nullptr, "'1000B' is not a valid integer value"},
    {"0.5K", nullptr, "'0.5K' is not a valid piece size: enter 1 to 2097151 K"},
    {"1023B", nullptr, "'1023B' is not a valid integer value"},
    {"1e3", nullptr, "'1e3' is not a valid integer value"},
    {"12a", nullptr, "'12a' is not a valid integer value"},
    {"1.5", nullptr, "'1.5' is not a valid integer value"},
    {"1..5M", nullptr, "'1..5M' is not a valid integer value"},
    {"-1M", nullptr, "'-1M' is not a valid integer value"},
    {"M", nullptr, "'M' is not a valid integer value"},
    {".M", nullptr, "'.M' is not a valid integer value"},
    {"", nullptr, "'' is not a valid integer value"},
};

TEST(SizeWord, EachWordGivesItsSizeOrItsRefusal)
{
    for (const SizeCase& c : Cases) {
        SCOPED_TRACE(c.word);
        if (c.sizeText) {
            EXPECT_EQ(PieceSizeText(c.word), c.sizeText);
            continue;
        }
        try {
            const std::string given = PieceSizeText(c.word);
            ADD_FAILURE() << "accepted as " << given;
        } catch (const EConvertError& failure) {
            EXPECT_EQ(failure.Message(), c.message);
        }
    }
}

}  // namespace
