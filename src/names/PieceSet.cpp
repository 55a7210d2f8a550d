#include "names/PieceSet.h"

#include "files/BlockFile.h"
#include "files/FileNameHandler.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

bool EndsWithExtension(const std::string& name)
{
    const std::string extension = PieceExtension;
    if (name.size() < extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[name.size() - extension.size() + i]);
        if (std::tolower(c) != extension[i]) return false;
    }
    return true;
}

// The ordinal that a name in the folder would carry as a piece of a base whose own name is
// baseNameLength long; 0 when it has no such form.
std::int64_t OrdinalIn(const std::string& name, std::size_t baseNameLength)
{
    const std::size_t extensionLength = std::char_traits<char>::length(PieceExtension);
    if (name.size() <= baseNameLength + 1 + extensionLength || name[baseNameLength] != '.' || !EndsWithExtension(name))
        return 0;
    const std::string digits = name.substr(baseNameLength + 1, name.size() - baseNameLength - 1 - extensionLength);
    if (digits.size() > 10) return 0;
    std::int64_t ordinal = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return 0;
        ordinal = ordinal * 10 + (digit - '0');
    }
    return ordinal;
}

}  // namespace

std::string MakePieceName(const std::string& basePath, std::int32_t ordinal)
{
    std::string digits = std::to_string(ordinal);
    if (digits.size() < OrdinalWidth) digits.insert(0, OrdinalWidth - digits.size(), '0');
    return basePath + "." + digits + PieceExtension;
}

std::string PieceBasePath(const std::string& piecePath)
{
    if (piecePath.size() <= PieceSuffixLength) return {};
    return piecePath.substr(0, piecePath.size() - PieceSuffixLength);
}

std::string BaseOfPiece(const std::string& piecePath)
{
    const std::string extension = PieceExtension;
    if (piecePath.size() <= extension.size() ||
        piecePath.compare(piecePath.size() - extension.size(), extension.size(), extension) != 0)
        return {};
    const std::size_t digitsEnd = piecePath.size() - extension.size();
    std::size_t digitsStart = digitsEnd;
    while (digitsStart > 0 && piecePath[digitsStart - 1] >= '0' && piecePath[digitsStart - 1] <= '9') --digitsStart;
    const std::size_t digitCount = digitsEnd - digitsStart;
    if (digitCount < OrdinalWidth || digitCount > std::numeric_limits<std::int32_t>::digits10 + 1 || digitsStart == 0 ||
        piecePath[digitsStart - 1] != '.')
        return {};
    const std::int64_t ordinal = std::stoll(piecePath.substr(digitsStart, digitCount));
    const std::string basePath = piecePath.substr(0, digitsStart - 1);
    // Only a name that the split forms: no ordinal 0, no zeros but those that make three digits.
    if (ordinal < 1 || ordinal > std::numeric_limits<std::int32_t>::max() || FileNamePart(basePath).empty() ||
        MakePieceName(basePath, static_cast<std::int32_t>(ordinal)) != piecePath)
        return {};
    return basePath;
}

std::vector<std::int32_t> PieceOrdinalsThere(const std::string& basePath)
{
    const std::size_t baseNameLength = FileNamePart(basePath).size();
    std::vector<std::int32_t> ordinals;
    ForEachNameBeside(basePath, [&](const std::string& name) {
        const std::int64_t ordinal = OrdinalIn(name, baseNameLength);
        if (ordinal > 0 && ordinal <= std::numeric_limits<std::int32_t>::max() &&
            PieceExists(MakePieceName(basePath, static_cast<std::int32_t>(ordinal))))
            ordinals.push_back(static_cast<std::int32_t>(ordinal));
    });
    // Two names may lead to one ordinal (data.01.split beside data.001.split).
    std::sort(ordinals.begin(), ordinals.end());
    ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
    return ordinals;
}
