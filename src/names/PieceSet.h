// How the pieces of a set are named and found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int OrdinalWidth = 3;
constexpr const char* PieceExtension = ".split";
// What a piece of ordinal 1 to 999 adds to its base path: a dot, three digits, ".split".
constexpr std::size_t PieceSuffixLength = 10;
static_assert(PieceSuffixLength == 1 + OrdinalWidth + std::char_traits<char>::length(PieceExtension),
              "a piece suffix is a dot, the ordinal and the extension");

std::string MakePieceName(const std::string& basePath, std::int32_t ordinal);

// The name a join is written under until its last piece is in, "<base>.split.part", so that an
// unfinished join never looks like the finished file; it takes the base path in one rename.
std::string JoinPartName(const std::string& basePath);

// What a name of the form "<base>.<digits>.split" holds.
struct PieceNameParts {
    // The path or name before the dot and the digits; it may be empty.
    std::string base;
    // What the digits spell, 1 to 2^31 - 1.
    std::int32_t ordinal = 0;
    // Whether the name is the very one MakePieceName forms from the two: ".split" in small
    // letters, and no zeros but those that make three digits.
    bool asMade = false;
};

// The one reading of piece names: a name ending in a dot, 1 to 10 digits that spell an ordinal
// and ".split" in any case. Nothing for any other name. A folder's listing may spell a piece
// otherwise than the split does (a system that ignores case); only a name asMade is the
// piece's own.
std::optional<PieceNameParts> ReadPieceName(const std::string& name);

// The base path of the set that the piece at piecePath belongs to, found from the piece's own
// name: the path less its dot, ordinal and ".split", whatever the number of digits of the
// ordinal. Empty when the name is not one that MakePieceName forms.
std::string BaseOfPiece(const std::string& piecePath);

// The ordinals of the pieces of the set that lie in the folder, in order: the folder is read,
// so that a piece beyond any gap is found, and each is confirmed under the very name the split
// gives it.
std::vector<std::int32_t> PieceOrdinalsThere(const std::string& basePath);
