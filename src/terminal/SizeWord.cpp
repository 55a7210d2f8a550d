#include "SizeWord.h"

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
    const unsigned __int128 product = static_cast<unsigned __int128>(digits) * unit / scale;
    if (product > std::numeric_limits<std::uint64_t>::max()) return Reading::TooLarge;
    bytes = static_cast<std::uint64_t>(product);
    return Reading::Bytes;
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
    // Refused here, as the split would refuse it, before any file is opened.
    MaxPieceBytes(word);
    return word;
}
