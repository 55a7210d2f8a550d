// How the pieces of a set are named and found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int OrdinalWidth = 3;
constexpr const char* PieceExtension = ".split";
// What a piece of ordinal 1 to 999 adds to its base path: a dot, three digits, ".split".
constexpr std::size_t PieceSuffixLength = 10;
static_assert(PieceSuffixLength == 1 + OrdinalWidth + std::char_traits<char>::length(PieceExtension),
              "a piece suffix is a dot, the ordinal and the extension");

std::string MakePieceName(const std::string& basePath, std::int32_t ordinal);

// The piece path less its last PieceSuffixLength characters; empty when nothing is left.
std::string PieceBasePath(const std::string& piecePath);

// The base path of the set that the piece at piecePath belongs to, found from the piece's own
// name: the path less its dot, ordinal and ".split", whatever the number of digits of the
// ordinal. Empty when the name is not one that MakePieceName forms.
std::string BaseOfPiece(const std::string& piecePath);

// The ordinals of the pieces of the set that lie in the folder, in order: the folder is read,
// so that a piece beyond any gap is found, and each is confirmed under the very name the split
// gives it.
std::vector<std::int32_t> PieceOrdinalsThere(const std::string& basePath);
