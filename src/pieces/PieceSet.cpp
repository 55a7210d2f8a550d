#include "PieceSet.h"

#include "BlockFile.h"
#include "FileNameHandler.h"

#include <limits>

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

std::vector<std::string> ListPieces(const std::string& basePath)
{
    std::vector<std::string> pieces;
    for (std::int32_t ordinal = 1;; ++ordinal) {
        std::string name = MakePieceName(basePath, ordinal);
        if (!PieceExists(name)) return pieces;
        pieces.push_back(std::move(name));
    }
}
