/*
 * Builds piece names from base path and ordinal, cuts the suffix off again, and probes for
 * consecutive pieces.
 */
#include "PieceSet.h"

#include "BlockFile.h"

std::string MakePieceName(const std::string& basePath, std::int32_t ordinal)
{
    std::string digits = std::to_string(ordinal);
    // 7 becomes "007"; 1000 keeps its four digits, one more than PieceSuffixLength counts.
    if (digits.size() < OrdinalWidth) digits.insert(0, OrdinalWidth - digits.size(), '0');
    return basePath + "." + digits + PieceExtension;
}

std::string PieceBasePath(const std::string& piecePath)
{
    if (piecePath.size() <= PieceSuffixLength) return {};
    return piecePath.substr(0, piecePath.size() - PieceSuffixLength);
}

std::vector<std::string> ListPieces(const std::string& basePath, std::int32_t first)
{
    std::vector<std::string> pieces;
    for (std::int32_t ordinal = first;; ++ordinal) {
        std::string name = MakePieceName(basePath, ordinal);
        // With 1, 2 and 4 present, 4 is left out.
        if (!PieceExists(name)) return pieces;
        pieces.push_back(std::move(name));
    }
}
