#include "names/SizeWord.h"

#include "failures/Failures.h"
#include "names/SizeText.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace {

struct Unit {
    const char* name;
    std::uint64_t bytes;
};

constexpr std::uint64_t KiB = 1024, KB = 1000;
// The longer names first, so that "MiB" is not taken for "B" after "Mi".
constexpr Unit Units[] = {
    {"KiB", KiB}, {"MiB", KiB* KiB}, {"GiB", KiB* KiB* KiB}, {"TiB", KiB* KiB* KiB* KiB},
    {"KB", KB},   {"MB", KB* KB},    {"GB", KB* KB* KB},     {"TB", KB* KB* KB* KB},
    {"K", KiB},   {"M", KiB* KiB},   {"G", KiB* KiB* KiB},   {"T", KiB* KiB* KiB* KiB},
};

// Whether the text from at on is the name, in either letter case.
bool NameAt(const std::string& text, std::size_t at, const std::string& name)
{
    if (text.size() - at != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

bool EndsWithUnit(const std::string& word, const std::string& unit)
{
    return word.size() > unit.size() && NameAt(word, word.size() - unit.size(), unit);
}

enum class Reading { Bytes, NotANumber, TooLarge };

// a * b / c rounded down, as 128-bit arithmetic gives it, which a 32-bit compiler does not have;
// false when it does not fit 64 bits.
bool MultiplyDivide(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t& result)
{
    constexpr std::uint64_t Half = 0xFFFFFFFF;
    const std::uint64_t lowLow = (a & Half) * (b & Half), lowHigh = (a & Half) * (b >> 32);
    const std::uint64_t highLow = (a >> 32) * (b & Half), highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & Half) + (highLow & Half);
    const std::uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    const std::uint64_t low = (middle << 32) | (lowLow & Half);
    if (high >= c) return false;
    // high:low divided by c a bit at a time; the remainder stays below c, so a bit shifted out of
    // it means the next one is at least c.
    std::uint64_t remainder = high;
    result = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const bool carry = (remainder >> 63) != 0;
        remainder = (remainder << 1) | ((low >> bit) & 1);
        result <<= 1;
        if (carry || remainder >= c) {
            remainder -= c;
            result |= 1;
        }
    }
    return true;
}

// The bytes of a number with a fraction ("1.5") times a unit, rounded down; the number is
// digits with at most one point.
Reading BytesOf(const std::string& number, std::uint64_t unit, std::uint64_t& bytes)
{
    std::uint64_t digits = 0, scale = 1;
    bool point = false, anyDigit = false;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max() / 10;
    for (const char c : number) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return Reading::NotANumber;
        anyDigit = true;
        // Fraction digits past what 64 bits can scale add nothing to whole bytes of any unit here.
        if (point && scale > most) continue;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (digits > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return Reading::TooLarge;
        digits = digits * 10 + digit;
        if (point) scale *= 10;
    }
    if (!anyDigit) return Reading::NotANumber;
    return MultiplyDivide(digits, unit, scale, bytes) ? Reading::Bytes : Reading::TooLarge;
}

}  // namespace

std::string PieceSizeText(const std::string& word)
{
    for (const NamedSize& size : NamedSizes)
        if (NameAt(word, 0, size.name)) return std::to_string(size.k);
    for (const Unit& unit : Units) {
        if (!EndsWithUnit(word, unit.name)) continue;
        const std::string number = word.substr(0, word.size() - std::char_traits<char>::length(unit.name));
        std::uint64_t bytes = 0;
        const Reading reading = BytesOf(number, unit.bytes, bytes);
        if (reading == Reading::NotANumber) throw NotAnInteger(word);
        const std::uint64_t k = bytes / 1024;
        if (reading == Reading::TooLarge || k < static_cast<std::uint64_t>(MinPieceK) ||
            k > static_cast<std::uint64_t>(MaxPieceK))
            throw PieceSizeOutOfRange(word, MinPieceK, MaxPieceK);
        return std::to_string(k);
    }
    return word;
}
