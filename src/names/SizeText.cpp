/*
 * Reads a piece size given as decimal or hexadecimal text, then bounds it and turns K into bytes;
 * malformed text and sizes out of range raise different failures.
 */
#include "names/SizeText.h"

#include "failures/Failures.h"
#include "names/Digits.h"

std::int32_t ConvertSizeText(const std::string& text)
{
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) throw NotAnInteger(text);

    bool negative = false;
    int base = 10;
    if (text[at] == '$' || text[at] == 'x' || text[at] == 'X') {
        base = 16;
        at += 1;
    } else if (text[at] == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    } else if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        at += 1;
    }

    // Decimal allows 2^31 for a negative number; hexadecimal takes any 32-bit pattern.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    if (at == text.size()) throw NotAnInteger(text);
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], base);
        if (digit < 0) throw NotAnInteger(text);
        value = value * base + digit;
        // Checked at each digit, so value is at most 2^32 - 1 before the next step and cannot wrap
        // 64 bits.
        if (value > limit) throw NotAnInteger(text);
    }
    // "-5" wraps to 0xFFFFFFFB, which reads as -5; "$FFFFFFFF" gives -1.
    const auto pattern = static_cast<std::uint32_t>(negative ? 0 - value : value);
    return static_cast<std::int32_t>(pattern);
}

std::int64_t MaxPieceBytes(const std::string& text)
{
    const std::int32_t k = ConvertSizeText(text);
    if (k < MinPieceK || k > MaxPieceK) throw PieceSizeOutOfRange(text, MinPieceK, MaxPieceK);
    // Widened first, since 2097152 K is already 2^31 bytes.
    return std::int64_t{k} * 1024;
}
