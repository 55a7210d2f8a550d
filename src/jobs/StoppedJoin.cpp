#include "jobs/StoppedJoin.h"

#include "failures/Failures.h"
#include "files/FileNameHandler.h"
#include "names/PieceSet.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t CompareBlockSize = 256 * 1024;

// Reads exactly count bytes into buffer, or fewer only at the end of the file.
std::size_t ReadUpTo(BlockFile& file, char* buffer, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const std::size_t more = ReadBlock(file, buffer + got, count - got);
        if (more == 0) break;
        got += more;
    }
    return got;
}

// The SHA-256 of the next length bytes of the file.
Sha256Digest DigestOfNext(BlockFile& file, std::int64_t length, std::string& buffer)
{
    Sha256 hash;
    while (length > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(length, buffer.size()));
        const std::size_t got = ReadUpTo(file, buffer.data(), want);
        if (got != want) break;
        hash.Add(buffer.data(), got);
        length -= static_cast<std::int64_t>(got);
    }
    return hash.Finish();
}

// True when the next length bytes of the file are the first length bytes of the piece.
bool NextBytesAre(BlockFile& file, const std::string& pieceName, std::int64_t length, std::string& buffer)
{
    BlockFile piece = OpenExisting(pieceName);
    std::string pieceBytes(buffer.size(), '\0');
    while (length > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(length, buffer.size()));
        if (ReadUpTo(file, buffer.data(), want) != want || ReadUpTo(piece, pieceBytes.data(), want) != want ||
            buffer.compare(0, want, pieceBytes, 0, want) != 0)
            return false;
        length -= static_cast<std::int64_t>(want);
    }
    return true;
}

// What every piece but the last holds, when only the last piece is left and no check file
// tells: the file holds the pieces before the last whole, and perhaps the last one too (its copy
// done, its delete not). Zero when the two readings are both possible, or neither is.
std::int64_t PieceLengthFromOutput(BlockFile& output, std::int64_t outputLength, const CheckedSet& set,
                                   std::string& buffer)
{
    const std::int32_t before = set.last - 1;
    const std::int64_t lastLength = set.lastLength;
    std::int64_t withoutLast = 0, withLast = 0;
    if (outputLength % before == 0 && outputLength / before >= lastLength) withoutLast = outputLength / before;
    const std::int64_t rest = outputLength - lastLength;
    if (rest > 0 && rest % before == 0 && rest / before >= lastLength) {
        MoveTo(output, rest);
        if (NextBytesAre(output, set.NameOf(set.last), lastLength, buffer)) withLast = rest / before;
    }
    MoveTo(output, 0);
    return withoutLast && withLast ? 0 : withoutLast + withLast;
}

// Goes on from start over the pieces still there: a piece still there may be in the file
// already, when the stop fell between the flush that put it on the disk and its delete: it is
// compared, not joined twice. Bytes after the last whole piece are a piece torn by the stop;
// without a check file they must be its start. False when the file cannot be the set's join.
bool TakePiecesStillThere(JoinedStart& start, BlockFile& output, std::int64_t outputLength, const CheckedSet& set,
                          const std::optional<CheckFacts>& facts, std::string& buffer)
{
    for (std::int32_t ordinal = set.first; !set.Empty() && ordinal <= set.last; ++ordinal) {
        const std::int64_t left = outputLength - start.length;
        if (left == 0) break;
        const std::int64_t length = set.LengthOf(ordinal);
        const std::int64_t compared = std::min(left, length);
        const bool same = facts && compared == length
                              ? DigestOfNext(output, length, buffer) == facts->digests[ordinal - 1]
                              : NextBytesAre(output, set.NameOf(ordinal), compared, buffer);
        if (!same && !facts) return false;
        if (!same || compared < length) break;
        start.joined = ordinal;
        start.length += length;
    }
    return true;
}

// True when the next bytes of the file are pieces 1 to count, as the check file proves them.
bool HoldsProvenPieces(BlockFile& output, std::int32_t count, const CheckFacts& facts, std::string& buffer)
{
    for (std::int32_t ordinal = 1; ordinal <= count; ++ordinal)
        if (DigestOfNext(output, facts.PieceLengthOf(ordinal), buffer) != facts.digests[ordinal - 1]) return false;
    return true;
}

}  // namespace

JoinedStart FindJoinedStart(BlockFile& output, const std::string& outputPath, const CheckedSet& set,
                            const std::optional<CheckFacts>& facts)
{
    // With no piece left, the check file tells the whole set is in the file.
    const std::int32_t first = set.Empty() ? set.count + 1 : set.first;
    std::string buffer(CompareBlockSize, '\0');
    const std::int64_t outputLength = FactsOf(output).length;
    std::int64_t pieceLength = set.pieceLength;
    if (pieceLength == 0 && !set.Empty()) pieceLength = PieceLengthFromOutput(output, outputLength, set, buffer);

    // Pieces 1 to first - 1 are gone, so they must be in the file, whole.
    JoinedStart start{first - 1, (first - 1) * pieceLength};
    if (facts) start.length = std::min(start.length, facts->length);
    bool holds = pieceLength != 0 && outputLength >= start.length;
    if (holds && facts) holds = HoldsProvenPieces(output, first - 1, *facts, buffer);
    else if (holds) MoveTo(output, start.length);
    if (!holds || !TakePiecesStillThere(start, output, outputLength, set, facts, buffer))
        throw NotTheJoinedStart(FileNamePart(outputPath), FileNamePart(set.NameOf(1)),
                                FileNamePart(set.NameOf(first - 1)));
    return start;
}
