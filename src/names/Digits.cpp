/*
 * Reads digits by hand, with no signs or spaces allowed; DecimalNumber takes each character
 * through DigitValue.
 */
#include "names/Digits.h"

int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    // Drops 'a' to 'f' in base 10: 'b' gives 11, which is not below 10.
    return value < base ? value : -1;
}

std::int64_t DecimalNumber(const std::string& text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits) return -1;
    std::int64_t number = 0;
    for (const char c : text) {
        const int digit = DigitValue(c, 10);
        if (digit < 0) return -1;
        number = number * 10 + digit;
    }
    return number;
}
