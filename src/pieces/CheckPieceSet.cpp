#include "CheckPieceSet.h"

#include "FileNameHandler.h"
#include "PieceSet.h"
#include "failures/ErrorCodes.h"
#include "failures/Failures.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {



// What the piece really is, read from the piece opened for reading.
FileFacts OpenedFacts(const std::string& name)
{
    const FileFacts found = LookUpFile(name);
    // Gone since it was listed (here or at the open below): another run has just joined it.
    if (found.kind == FileKind::Missing) throw IncompletePieceSet(FileNamePart(name));
    if (found.kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(name));
    if (found.kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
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

CheckedSet CheckPieceSet(const std::string& basePath, const FileFacts& target, const std::optional<CheckFacts>& facts)
{
    // The folder is read, not just the next names, so that a piece beyond any gap is found.
    const std::vector<std::int32_t> there = PieceOrdinalsThere(basePath);
    CheckedSet set;
    if (there.empty()) {
        if (facts) {
            set.count = facts->count;
            set.pieceLength = facts->pieceLength;
        }
        return set;
    }
    const std::int32_t first = *std::min_element(there.begin(), there.end());
    const std::vector<std::string> names = ListPieces(basePath, first);
    const auto last = static_cast<std::int32_t>(first + names.size() - 1);
    const std::string checkFile = FileNamePart(CheckFileName(basePath));
    if (facts) {
        for (const std::int32_t ordinal : there)
            if (ordinal > facts->count) throw PieceNotListed(FileNamePart(MakePieceName(basePath, ordinal)), checkFile);
        if (last < facts->count) throw IncompletePieceSet(FileNamePart(MakePieceName(basePath, last + 1)));
    } else if (*std::max_element(there.begin(), there.end()) > last) {
        throw IncompletePieceSet(FileNamePart(MakePieceName(basePath, last + 1)));
    }
    if (target.kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(basePath));
    if (target.kind != FileKind::Missing && target.kind != FileKind::Regular)
        throw NotARegularFile(FileNamePart(basePath));

    std::map<FileIdentity, std::string> seen;
    if (target.kind == FileKind::Regular) seen.emplace(target.identity, basePath);
    for (const std::string& name : names) {
        const FileFacts found = OpenedFacts(name);
        const auto [known, isNew] = seen.emplace(found.identity, name);
        if (!isNew) throw SameFile(FileNamePart(name), FileNamePart(known->second));
        const auto ordinal = static_cast<std::int32_t>(first + set.pieces.size());
        set.pieces.push_back({name, ordinal, found.length});
    }

    set.count = facts ? facts->count : last;
    if (facts) {
        set.pieceLength = facts->pieceLength;
        for (const CheckedPiece& piece : set.pieces)
            if (piece.length != facts->PieceLengthOf(piece.ordinal)) throw PieceLengthChanged(FileNamePart(piece.name));
        return set;
    }
    // Without a check file, the lengths tell what they can: each piece but the last as long as
    // the first one there, the last not longer, none empty.
    const CheckedPiece& front = set.pieces.front();
    if (set.pieces.size() > 1) set.pieceLength = front.length;
    for (const CheckedPiece& piece : set.pieces) {
        if (piece.length == 0) throw PieceEmpty(FileNamePart(piece.name));
        if (piece.length > front.length) throw PieceLonger(FileNamePart(piece.name), FileNamePart(front.name));
        if (piece.length < front.length && piece.ordinal != last)
            throw PieceShorter(FileNamePart(piece.name), FileNamePart(front.name));
    }
    return set;
}
