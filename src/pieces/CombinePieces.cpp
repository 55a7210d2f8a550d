#include "CombinePieces.h"

#include "CheckFile.h"
#include "CheckPieceSet.h"
#include "CopyBlock.h"
#include "FileNameHandler.h"
#include "HashThread.h"
#include "PieceSet.h"
#include "SetLock.h"
#include "StoppedJoin.h"
#include "failures/Failures.h"

#include <optional>

namespace {

// Closes the output that this run created and removes it again, as the join does not go ahead.
void Discard(BlockFile& output, const std::string& basePath)
{
    output = BlockFile();
    RemoveFile(basePath);
}

// A set whose first pieces are gone: a join of it stopped before, and the file under the base
// path holds them, or the set is incomplete. With a check file and no piece left, the file may
// hold the whole set, its check file not yet removed.
bool Continues(const CheckedSet& set, const std::optional<CheckFacts>& facts)
{
    return set.pieces.empty() ? facts.has_value() : set.First() > 1;
}

}  // namespace

CombineResult CombinePieces(const std::string& piecePath, CombineReceiver& receiver)
{
    const std::string fullPath = ExpandLongFileName(piecePath);
    const std::string basePath = BaseOfPiece(fullPath);
    receiver.OnCombineStart(basePath);
    if (basePath.empty()) throw NotAPiece(FileNamePart(fullPath));
    const SetLock lock(basePath);

    // Checked before any file is touched, so that a set that cannot be joined is refused with
    // every file as it was, and a run that finds no piece creates nothing.
    const std::optional<CheckFacts> facts = ReadCheckFile(basePath);
    if (facts && !facts->Finished()) throw SplitUnfinished(FileNamePart(basePath));
    const FileFacts found = LookUpFile(basePath);
    const std::string firstPiece = FileNamePart(MakePieceName(basePath, 1));
    CheckedSet set = CheckPieceSet(basePath, found, facts);
    // With no piece there, only a check file and the file it proves whole may be left.
    if (set.pieces.empty() && !(facts && found.kind == FileKind::Regular)) throw PieceNotThere(FileNamePart(fullPath));
    if (Continues(set, facts) && found.kind == FileKind::Missing) throw IncompletePieceSet(firstPiece);

    // Held from here to the end, so that no other run can join the set meanwhile; the set is
    // checked again as it stands now that no other run can change it.
    bool created = false;
    BlockFile output = OpenOrCreate(basePath, Sharing::Exclusive, created,
                                    LookUpFile(MakePieceName(basePath, 1)).permissions);
    // An empty file that was not there a moment ago is one that another run has just created
    // and lost to this one: it is this run's own, as if it had created it.
    if (!created && found.kind == FileKind::Missing && FactsOf(output).length == 0) created = true;
    try {
        set = CheckPieceSet(basePath, FactsOf(output), facts);
        if (created && Continues(set, facts) && !set.pieces.empty()) throw IncompletePieceSet(firstPiece);
        if (set.pieces.empty() && created) throw PieceNotThere(FileNamePart(fullPath));
    } catch (...) {
        if (created) Discard(output, basePath);
        throw;
    }

    std::int64_t joined = 0;
    std::int32_t joinedPieces = 0;
    if (Continues(set, facts)) {
        const JoinedStart start = FindJoinedStart(output, basePath, set, facts);
        if (!receiver.OnContinueJoin(basePath, start.joined, set.count)) return CombineResult::Declined;
        joined = start.length;
        joinedPieces = start.joined;
        // The bytes still to come are never more open to others than in their pieces.
        if (!set.pieces.empty()) LimitPermissions(output, LookUpFile(set.pieces.front().name).permissions);
        // A torn piece goes; pieces whose copy was done but whose delete was not go now.
        CutFile(output, joined);
        FlushFile(output);
        for (const CheckedPiece& piece : set.pieces)
            if (std::string reason; piece.ordinal <= joinedPieces && !RemoveFile(piece.name, reason))
                receiver.OnPieceKept(piece.name, reason);
    } else if (!created) {
        if (!receiver.OnReplaceExisting(basePath)) return CombineResult::Declined;
        LimitPermissions(output, LookUpFile(set.pieces.front().name).permissions);
        CutFile(output, 0);
    } else {
        FlushFolderOf(basePath);
    }
    receiver.OnPieceCount(set.count);

    // Ends the join short of the piece it was copying: the output goes back to the pieces joined
    // so far, on the disk, and one that this run created and that holds none goes.
    const auto cutBack = [&] {
        CutFile(output, joined);
        FlushFile(output);
        CloseFile(output);
        if (created && joined == 0) RemoveFile(basePath);
    };
    CopyBlock block;
    HashThread hash;
    for (const CheckedPiece& checked : set.pieces) {
        if (checked.ordinal <= joinedPieces) continue;
        BlockFile piece = OpenExisting(checked.name);
        receiver.OnPieceStarted(checked.ordinal);
        std::int64_t copied = 0;
        while (const std::size_t readCount = block.ReadFrom(piece, CopyBlockSize)) {
            if (facts) hash.Add(block.Bytes(), readCount);
            block.WriteTo(output, readCount);
            StartWriteBack(output);
            copied += static_cast<std::int64_t>(readCount);
            if (!receiver.OnPieceProgress(copied, checked.length)) {
                cutBack();
                return CombineResult::Stopped;
            }
        }
        CloseFile(piece);
        const bool changed = copied != checked.length;
        if (changed || (facts && hash.Finish() != facts->digests[checked.ordinal - 1])) {
            cutBack();
            if (changed) throw PieceChanged(FileNamePart(checked.name));
            throw PieceDamaged(FileNamePart(checked.name));
        }
        // The piece goes only once its bytes are on the disk: a power cut loses nothing.
        FlushFile(output);
        if (std::string reason; !RemoveFile(checked.name, reason)) receiver.OnPieceKept(checked.name, reason);
        joined += copied;
    }
    CloseFile(output);
    // The check file goes last, once every piece it lists is in the output on the disk.
    if (facts) RemoveFile(CheckFileName(basePath));
    receiver.OnCombineDone();
    return CombineResult::Done;
}
