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

// The names of the pieces that exist, from ordinal first up to the first one missing.
std::vector<std::string> ListPieces(const std::string& basePath, std::int32_t first = 1);
