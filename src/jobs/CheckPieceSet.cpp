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

// A piece of the set that is not there: the folder that stands under its name instead is named
// as one, so that the user moves it, rather than looks for a piece that seems lost.
Exception PieceMissing(const CheckedSet& set, std::int32_t ordinal)
{
    const std::string name = set.NameOf(ordinal);
    if (LookUpFile(name).kind == FileKind::Folder) return PieceIsFolder(FileNamePart(name));
    return IncompletePieceSet(FileNamePart(name));
}

// The run of pieces from the first one there up to the first one missing; a piece of the set
// beyond a gap, or one that the check file does not list, is refused.
void FindRun(CheckedSet& set, const std::vector<std::int32_t>& there, const std::optional<CheckFacts>& facts)
{
    const auto gap = std::adjacent_find(there.begin(), there.end(),
                                        [](std::int32_t a, std::int32_t b) { return b != a + 1; });
    set.first = there.front();
    set.last = gap == there.end() ? there.back() : *gap;
    if (facts) {
        if (const auto unlisted = std::upper_bound(there.begin(), there.end(), facts->count); unlisted != there.end())
            throw PieceNotListed(FileNamePart(set.NameOf(*unlisted)), FileNamePart(CheckFileName(set.basePath)));
        if (set.last < facts->count) throw PieceMissing(set, set.last + 1);
    } else if (there.back() > set.last) {
        throw PieceMissing(set, set.last + 1);
    }
}

void CheckTarget(const std::string& basePath, const FileFacts& target)
{
    if (target.kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(basePath));
    if (target.kind != FileKind::Missing && target.kind != FileKind::Regular)
        throw NotARegularFile(FileNamePart(basePath));
}

// Without a check file, the lengths tell what they can: each piece but the last as long as the
// first one there, the last not longer, none empty.
void CheckLengthAlone(const CheckedSet& set, std::int32_t ordinal, std::int64_t length, std::int64_t firstLength)
{
    const std::string name = FileNamePart(set.NameOf(ordinal));
    if (length == 0) throw PieceEmpty(name);
    if (length > firstLength) throw PieceLonger(name, FileNamePart(set.NameOf(set.first)));
    if (length < firstLength && ordinal != set.last) throw PieceShorter(name, FileNamePart(set.NameOf(set.first)));
}

// Only a file with more than one name can be two of the set's files (or a piece and the
// target), so only those are held to be compared.
class SecondNames {
public:
    void Take(const FileFacts& file, const std::string& name)
    {
        if (file.kind != FileKind::Regular || file.names <= 1) return;
        const auto [known, isNew] = files_.emplace(file.identity, name);
        if (!isNew) throw SameFile(FileNamePart(name), FileNamePart(known->second));
    }

private:
    std::map<FileIdentity, std::string> files_;
};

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
    FindRun(set, there, facts);
    CheckTarget(basePath, target);
    // With no join to go on from, the first piece is missing; a folder in its place is told.
    if (set.first > 1 && target.kind == FileKind::Missing && LookUpFile(set.NameOf(1)).kind == FileKind::Folder)
        throw PieceIsFolder(FileNamePart(set.NameOf(1)));

    SecondNames secondNames;
    secondNames.Take(target, basePath);
    std::int64_t firstLength = 0;
    for (std::int32_t ordinal = set.first; ordinal <= set.last; ++ordinal) {
        const std::string name = set.NameOf(ordinal);
        const FileFacts found = PieceFacts(name, look);
        secondNames.Take(found, name);
        if (ordinal == set.first) firstLength = found.length;
        if (ordinal == set.last) set.lastLength = found.length;
        if (!facts) CheckLengthAlone(set, ordinal, found.length, firstLength);
        else if (found.length != facts->PieceLengthOf(ordinal)) throw PieceLengthChanged(FileNamePart(name));
    }
    set.count = facts ? facts->count : set.last;
    if (!facts && set.last > set.first) set.pieceLength = firstLength;
    return set;
}
