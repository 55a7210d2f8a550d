#include "jobs/CombinePieces.h"

#include "failures/Failures.h"
#include "files/FileNameHandler.h"
#include "files/SetLock.h"
#include "jobs/CheckPieceSet.h"
#include "jobs/CopyUnit.h"
#include "jobs/StoppedJoin.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"
#include "proof/HashThread.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace {

// How much the join writes, or how long it goes on, before it flushes the output and removes
// the pieces the flush put on the disk: a flush per piece would cost a set of small pieces
// many times the copy. Cloned bytes count only toward the time: their flush writes no data.
constexpr std::int64_t FlushBytes = 64 * 1024 * 1024;
constexpr std::chrono::seconds FlushInterval{1};
// How much the join writes before it lets the system start writing it to the disk, so that the
// flush finds little left to do. Not after every write: a write into the page that the system is
// writing out waits for it, which costs a set of small pieces a disk's delay a piece.
constexpr std::int64_t WriteBackBytes = 8 * 1024 * 1024;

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
    return set.Empty() ? facts.has_value() : set.first > 1;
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
    CheckedSet set = CheckPieceSet(basePath, found, facts, PieceLook::ByName);
    // With no piece there, only a check file and the file it proves whole may be left.
    if (set.Empty() && !(facts && found.kind == FileKind::Regular)) throw PieceNotThere(FileNamePart(fullPath));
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
        set = CheckPieceSet(basePath, FactsOf(output), facts, PieceLook::Opened);
        if (created && Continues(set, facts) && !set.Empty()) throw IncompletePieceSet(firstPiece);
        if (set.Empty() && created) throw PieceNotThere(FileNamePart(fullPath));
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
        if (!set.Empty()) LimitPermissions(output, LookUpFile(set.NameOf(set.first)).permissions);
        // A torn piece goes; pieces whose copy was done but whose delete was not go now.
        CutFile(output, joined);
        FlushFile(output);
        for (std::int32_t ordinal = set.first; !set.Empty() && ordinal <= joinedPieces; ++ordinal)
            if (std::string reason; !RemoveFile(set.NameOf(ordinal), reason))
                receiver.OnPieceKept(set.NameOf(ordinal), reason);
    } else if (!created) {
        if (!receiver.OnReplaceExisting(basePath)) return CombineResult::Declined;
        LimitPermissions(output, LookUpFile(set.NameOf(set.first)).permissions);
        CutFile(output, 0);
    } else {
        FlushFolderOf(basePath);
    }
    // This run joins the pieces from the first one that is not in the output yet to the last.
    const std::int32_t firstToJoin = std::max(joinedPieces, set.first - 1) + 1;
    receiver.OnPieceCount(set.count,
                          firstToJoin > set.last ? 0 : (set.last - firstToJoin) * set.pieceLength + set.lastLength);

    // The copy's block outlives the thread that hashes it; the output, which the thread reads
    // back where a piece was cloned into it, outlives both.
    CopyUnit copy;
    std::optional<HashThread> hash;
    if (facts) hash.emplace();
    // The pieces up to `flushed` are in the output on the disk and gone; those after it up to
    // `verified` are in the output whole and proven, and go at the next flush. A flush comes
    // once per FlushBytes written or FlushInterval, and at the end: a power cut at any moment
    // leaves each piece either still there or in the output on the disk.
    std::int32_t flushed = std::max(joinedPieces, set.first - 1), verified = flushed;
    std::int64_t unflushedBytes = 0;
    auto lastFlush = std::chrono::steady_clock::now();
    const auto flushAndRemove = [&] {
        FlushFile(output);
        for (; flushed < verified; ++flushed)
            if (std::string reason; !RemoveFile(set.NameOf(flushed + 1), reason))
                receiver.OnPieceKept(set.NameOf(flushed + 1), reason);
        unflushedBytes = 0;
        lastFlush = std::chrono::steady_clock::now();
    };
    // Ends the join short of the pieces not yet proven: the output goes back to the pieces
    // joined so far, on the disk, and one that this run created and that holds none goes.
    const auto cutBack = [&] {
        if (hash) hash->Wait();
        CutFile(output, joined);
        flushAndRemove();
        CloseFile(output);
        if (created && joined == 0) RemoveFile(basePath);
    };
    // A piece in the output whole and proven: it goes at the next flush, which comes once the
    // batch is big or old enough.
    const auto accept = [&](std::int32_t ordinal, const Copied& copied) {
        joined += copied.bytes;
        verified = ordinal;
        unflushedBytes += copied.written;
        if (unflushedBytes >= FlushBytes || std::chrono::steady_clock::now() - lastFlush >= FlushInterval)
            flushAndRemove();
    };
    // With a check file, a piece's digest is taken only once the next piece is in the output, so
    // that the hash of its last block goes on beside the copy of the next: until then it waits,
    // in the output, neither proven nor gone.
    std::int32_t pending = 0;
    Copied pendingCopied;
    const auto provePending = [&] {
        if (pending == 0) return;
        const std::int32_t ordinal = std::exchange(pending, 0);
        // Bytes of the output that could not be read back for the digest are not proven either.
        bool proven = false;
        try {
            proven = hash->TakeDigest() == facts->digests[ordinal - 1];
        } catch (const Exception&) {
            cutBack();
            throw;
        }
        if (!proven) {
            cutBack();
            throw PieceDamaged(FileNamePart(set.NameOf(ordinal)));
        }
        accept(ordinal, pendingCopied);
    };
    std::int64_t notWrittenBack = 0;
    for (std::int32_t ordinal = flushed + 1; !set.Empty() && ordinal <= set.last; ++ordinal) {
        const std::string name = set.NameOf(ordinal);
        const std::int64_t length = set.LengthOf(ordinal);
        BlockFile piece;
        receiver.OnPieceStarted(ordinal);
        std::int64_t reported = 0;
        Copied copied;
        // Asked for one byte more than the piece should hold, so that a piece that grew since
        // it was checked shows as changed.
        try {
            piece = OpenExisting(name);
            copied = copy.Copy(piece, output, length + 1, hash ? &*hash : nullptr, [&](std::int64_t bytes) {
                notWrittenBack += bytes - reported;
                reported = bytes;
                if (notWrittenBack >= WriteBackBytes) {
                    StartWriteBack(output);
                    notWrittenBack = 0;
                }
                return receiver.OnPieceProgress(bytes, length);
            });
        } catch (const Exception&) {
            // A piece that cannot be opened or written (a full disk) ends the join as a stop
            // does, as far as the system lets it: what stays is found and finished by the next
            // combine.
            try {
                provePending();
                cutBack();
            } catch (const Exception&) {
            }
            throw;
        }
        if (copied.stopped) {
            provePending();
            cutBack();
            return CombineResult::Stopped;
        }
        CloseFile(piece);
        if (hash) hash->EndPiece();
        provePending();
        if (copied.bytes != length) {
            cutBack();
            throw PieceChanged(FileNamePart(name));
        }
        if (hash) {
            pending = ordinal;
            pendingCopied = copied;
        } else {
            accept(ordinal, copied);
        }
    }
    provePending();
    flushAndRemove();
    CloseFile(output);
    // The check file goes last, once every piece it lists is in the output on the disk.
    if (facts) RemoveFile(CheckFileName(basePath));
    receiver.OnCombineDone();
    return CombineResult::Done;
}
