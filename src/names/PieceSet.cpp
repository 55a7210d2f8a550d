/*
 * Builds piece names and takes them apart again, by one round trip: ReadPieceName splits a name
 * into base and ordinal, then remakes it with MakePieceName to learn whether it is spelt as the
 * split spells it. BaseOfPiece accepts only such exact spellings. PieceOrdinalsThere accepts
 * looser ones from the folder, but as hints, each confirmed by a lookup of the exact name.
 */
#include "names/PieceSet.h"

#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "names/Digits.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

// The most digits an ordinal is spelt with: those of 2^31 - 1.
constexpr std::size_t MaxOrdinalDigits = std::numeric_limits<std::int32_t>::digits10 + 1;

bool EndsWithExtension(const std::string& name)
{
    const std::string extension = PieceExtension;
    if (name.size() < extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        // tolower takes unsigned char values; a plain char above 127 may be negative, which is
        // undefined there.
        const auto c = static_cast<unsigned char>(name[name.size() - extension.size() + i]);
        if (std::tolower(c) != extension[i]) return false;
    }
    return true;
}

}  // namespace

std::string MakePieceName(const std::string& basePath, std::int32_t ordinal)
{
    std::string digits = std::to_string(ordinal);
    if (digits.size() < OrdinalWidth) digits.insert(0, OrdinalWidth - digits.size(), '0');
    return basePath + "." + digits + PieceExtension;
}

std::optional<PieceNameParts> ReadPieceName(const std::string& name)
{
    if (!EndsWithExtension(name)) return std::nullopt;
    // Read from the end: the digits end at the dot before them, so that a base that holds
    // dots and digits of its own ("a.b.002.split.005.split") stays whole.
    const std::size_t digitsEnd = name.size() - std::char_traits<char>::length(PieceExtension);
    std::size_t digitsStart = digitsEnd;
    while (digitsStart > 0 && DigitValue(name[digitsStart - 1], 10) >= 0) --digitsStart;
    if (digitsStart == 0 || name[digitsStart - 1] != '.') return std::nullopt;
    const std::int64_t ordinal = DecimalNumber(name.substr(digitsStart, digitsEnd - digitsStart), MaxOrdinalDigits);
    // Catches the -1 of DecimalNumber, so "a..split" with no digits ends here, and ten-digit
    // numbers past 2^31 - 1.
    if (ordinal < 1 || ordinal > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    PieceNameParts parts;
    parts.base = name.substr(0, digitsStart - 1);
    parts.ordinal = static_cast<std::int32_t>(ordinal);
    // "data.01.split" gives ordinal 1, remade as "data.001.split": not asMade.
    parts.asMade = MakePieceName(parts.base, parts.ordinal) == name;
    return parts;
}

std::string JoinPartName(const std::string& basePath)
{
    return basePath + PieceExtension + ".part";
}

std::string BaseOfPiece(const std::string& piecePath)
{
    const std::optional<PieceNameParts> parts = ReadPieceName(piecePath);
    if (!parts || !parts->asMade || FileNamePart(parts->base).empty()) return {};
    return parts->base;
}

std::vector<std::int32_t> PieceOrdinalsThere(const std::string& basePath)
{
    const std::size_t baseNameLength = FileNamePart(basePath).size();
    std::vector<std::int32_t> ordinals;
    // Only the base's length is compared, since the listing may differ from basePath in case. An
    // ordinal read from another base of equal length counts only if basePath has that piece too.
    ForEachNameBeside(basePath, [&](const std::string& name) {
        const std::optional<PieceNameParts> parts = ReadPieceName(name);
        if (parts && parts->base.size() == baseNameLength && PieceExists(MakePieceName(basePath, parts->ordinal)))
            ordinals.push_back(parts->ordinal);
    });
    // Two names may lead to one ordinal (data.01.split beside data.001.split).
    std::sort(ordinals.begin(), ordinals.end());
    ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
    return ordinals;
}
