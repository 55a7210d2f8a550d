// The check file that every split writes beside its pieces, <source>.split.sha256: one line
// "<sha-256 in hex>  <piece name>" per piece, as sha256sum -c reads it, after comment lines
// that carry the facts of the split. It is written first with the facts alone, and whole with
// every digest once the last piece is written, so a set whose split did not finish shows it.
#pragma once

#include "files/BlockFile.h"
#include "proof/Sha256.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr const char* CheckFileExtension = ".split.sha256";
constexpr int CheckFileVersion = 1;

// A file of the set that is not a piece, proven as pieces are: a recovery file.
struct ListedFile {
    std::string name;
    Sha256Digest digest;
};

struct CheckFacts {
    std::int64_t length = 0;
    std::int64_t pieceLength = 0;
    std::int32_t count = 0;
    // One digest for each piece, in order; none while the split is unfinished.
    std::vector<Sha256Digest> digests;
    // The set's recovery files, listed after the pieces; none where the split made none.
    std::vector<ListedFile> recoveryFiles;

    bool Finished() const { return static_cast<std::int32_t>(digests.size()) == count; }
    // The length the piece of this ordinal has (1 for the first).
    std::int64_t PieceLengthOf(std::int32_t ordinal) const;
    // Where the piece of this ordinal starts in the file.
    std::int64_t OffsetOf(std::int32_t ordinal) const { return (ordinal - 1) * pieceLength; }
};

// The name of the check file of the set under basePath.
std::string CheckFileName(const std::string& basePath);

// Puts the check file of the set under basePath in place whole, or leaves the one there as it
// was: written under a name that this call creates (no file already there is ever opened),
// flushed, then renamed. It is made with the permissions given (those of the split's source),
// never more.
void WriteCheckFile(const std::string& basePath, const CheckFacts& facts, Permissions permissions);

// The check file of the set under basePath; nothing when there is none. Raises a failure that
// names it when it is there but cannot be read as the check file of this set.
std::optional<CheckFacts> ReadCheckFile(const std::string& basePath);
