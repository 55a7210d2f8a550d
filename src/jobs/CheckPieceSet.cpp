#include "jobs/CheckPieceSet.h"

#include "failures/ErrorCodes.h"
#include "failures/Failures.h"
#include "files/FileNameHandler.h"
#include "names/PieceSet.h"

#include <algorithm>
#include <map>

namespace {

// What the piece is: as its name shows it, or read from the piece opened for reading.
FileFacts PieceFacts(const std::string& name, PieceLook look)
{
    const FileFacts found = LookUpFile(name);
    // Gone since it was listed (here or at the open below): another run has just joined it.
    if (found.kind == FileKind::Missing) throw IncompletePieceSet(FileNamePart(name));
    if (found.kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(name));
    if (found.kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
    if (look == PieceLook::ByName) return found;
    BlockFile piece;
    try {
        piece = OpenExisting(name);
    } catch (const EInOutError& failure) {
        if (failure.ErrorCode() == ErrorFileNotFound) throw IncompletePieceSet(FileNamePart(name));
        throw;
    }
    const FileFacts opened = FactsOf(piece);
    CloseFile(piece);
    if (opened.kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
    return opened;
}

}  // namespace

CheckedSet CheckPieceSet(const std::string& basePath, const FileFacts& target, const std::optional<CheckFacts>& facts,
                         PieceLook look)
{
    // The folder is read, not just the next names, so that a piece beyond any gap is found.
    const std::vector<std::int32_t> there = PieceOrdinalsThere(basePath);
    CheckedSet set;
    set.basePath = basePath;
    if (facts) {
        set.count = facts->count;
        set.pieceLength = facts->pieceLength;
    }
    if (there.empty()) return set;
    // From the first piece there up to the first one missing.
    const auto gap = std::adjacent_find(there.begin(), there.end(),
                                        [](std::int32_t a, std::int32_t b) { return b != a + 1; });
    set.first = there.front();
    set.last = gap == there.end() ? there.back() : *gap;
    if (facts) {
        if (const auto unlisted = std::upper_bound(there.begin(), there.end(), facts->count); unlisted != there.end())
            throw PieceNotListed(FileNamePart(set.NameOf(*unlisted)), FileNamePart(CheckFileName(basePath)));
        if (set.last < facts->count) throw IncompletePieceSet(FileNamePart(set.NameOf(set.last + 1)));
    } else if (there.back() > set.last) {
        throw IncompletePieceSet(FileNamePart(set.NameOf(set.last + 1)));
    }
    if (target.kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(basePath));
    if (target.kind != FileKind::Missing && target.kind != FileKind::Regular)
        throw NotARegularFile(FileNamePart(basePath));

    // Only a file with more than one name can be two of the set's files (or a piece and the
    // target), so only those are held to be compared.
    std::map<FileIdentity, std::string> shared;
    if (target.kind == FileKind::Regular && target.names > 1) shared.emplace(target.identity, basePath);
    std::int64_t firstLength = 0;
    for (std::int32_t ordinal = set.first; ordinal <= set.last; ++ordinal) {
        const std::string name = set.NameOf(ordinal);
        const FileFacts found = PieceFacts(name, look);
        if (found.names > 1) {
            const auto [known, isNew] = shared.emplace(found.identity, name);
            if (!isNew) throw SameFile(FileNamePart(name), FileNamePart(known->second));
        }
        if (ordinal == set.first) firstLength = found.length;
        if (ordinal == set.last) set.lastLength = found.length;
        if (facts) {
            if (found.length != facts->PieceLengthOf(ordinal)) throw PieceLengthChanged(FileNamePart(name));
            continue;
        }
        // Without a check file, the lengths tell what they can: each piece but the last as long
        // as the first one there, the last not longer, none empty.
        if (found.length == 0) throw PieceEmpty(FileNamePart(name));
        if (found.length > firstLength) throw PieceLonger(FileNamePart(name), FileNamePart(set.NameOf(set.first)));
        if (found.length < firstLength && ordinal != set.last)
            throw PieceShorter(FileNamePart(name), FileNamePart(set.NameOf(set.first)));
    }
    set.count = facts ? facts->count : set.last;
    if (!facts && set.last > set.first) set.pieceLength = firstLength;
    return set;
}
