/*
 * Pins down how typed size text becomes a 32-bit number and how that number, taken as K, becomes a
 * 64-bit byte count. Text that is no number and a number outside 1 to 2147483647 are refused with
 * different failures.
 */
#include "failures/Failures.h"
#include "names/SizeText.h"

#include "ExpectFailure.h"

#include <gtest/gtest.h>

// Decimal and hexadecimal forms are accepted.
TEST(ConvertSizeText, AcceptsDecimalAndHex)
{
    // Hex digits fill the 32 bits as they stand, so $FFFFFFFF is -1, while decimal text must fit
    // the signed range. Leading zeros don't count towards overflow.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"1000", 1000},
        {"007", 7},
        {"  42", 42},
        {"+5", 5},
        {"-5", -5},
        {"0", 0},
        {"$64", 100},
        {"x64", 100},
        {"X64", 100},
        {"0x64", 100},
        {"0X64", 100},
        {"$aB", 171},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"0x7fffffff", 2147483647},
        {"   $0001", 1},
        {"00000000000000000001", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertSizeText(c.text), c.value) << c.text;
}

// Anything else is refused, quoting the text as typed.
TEST(ConvertSizeText, RefusesOtherText)
{
    // Only leading spaces are skipped, not a tab or trailing blanks, and a sign can't precede a
    // hex prefix. $100000000 needs a 33rd bit.
    for (const char* text :
         {"",    "   ",   "12a",  "12 ",   " 12 ", "\t12",       "1 2",         "+",          "-",           "$",
          "0x",  "x",     "-$10", "+0x10", "- 5",  "2147483648", "-2147483649", "$100000000", "0x1FFFFFFFF", "1.5",
          "1e3", "1,000", "$g"}) {
        SCOPED_TRACE(text);
        ExpectFailure(NotAnInteger(text), [&] { ConvertSizeText(text); });
    }
}

// Pieces of 2 GiB, 4 GiB and more: their bytes pass what 32 bits count.
TEST(MaxPieceBytes, TakesOneTo2147483647K)
{
    EXPECT_EQ(MaxPieceBytes("1"), 1024);
    EXPECT_EQ(MaxPieceBytes(" 1000"), 1024000);
    EXPECT_EQ(MaxPieceBytes("2097151"), 2147482624);
    EXPECT_EQ(MaxPieceBytes("2097152"), 2147483648);
    // $400001 is 4194305 K, or 4294967296 + 1024 bytes; a product cut to 32 bits would give 1024.
    EXPECT_EQ(MaxPieceBytes("$400001"), 4294968320);
    EXPECT_EQ(MaxPieceBytes("2147483647"), 2199023254528);
    EXPECT_EQ(MaxPieceBytes("$7FFFFFFF"), 2199023254528);
    // $80000000 converts to -2147483648, so the range refuses it, not the conversion.
    for (const char* text : {"0", "-1", "-2147483648", "$FFFFFFFF", "$80000000"}) {
        SCOPED_TRACE(text);
        ExpectFailure(PieceSizeOutOfRange(text, 1, 2147483647), [&] { MaxPieceBytes(text); });
    }
    // Decimal 2147483648 already fails to convert, so it never reaches the range check.
    ExpectFailure(NotAnInteger("12a"), [] { MaxPieceBytes("12a"); });
    ExpectFailure(NotAnInteger("2147483648"), [] { MaxPieceBytes("2147483648"); });
}
