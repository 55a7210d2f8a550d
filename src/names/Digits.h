// Numbers as the program's own texts spell them: piece names, the check file, the piece size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The value of a digit in base 10 or 16 (either case); -1 when c is no digit of that base.
int DigitValue(char c, int base);

// The whole number that text spells in decimal digits and nothing else, at most maxDigits of
// them (18 at most, so that any such number fits); -1 for an empty text, another character, or
// more digits.
std::int64_t DecimalNumber(const std::string& text, std::size_t maxDigits);
