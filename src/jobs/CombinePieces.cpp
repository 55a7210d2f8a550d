#include "jobs/CombinePieces.h"

#include "failures/Failures.h"
#include "files/FileNameHandler.h"
#include "files/FlushThread.h"
#include "files/RemovalThread.h"
#include "files/SetLock.h"
#include "jobs/CheckPieceSet.h"
#include "jobs/CopyUnit.h"
#include "jobs/RebuildBeforeJoin.h"
#include "jobs/RepairSet.h"
#include "jobs/StoppedJoin.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"
#include "proof/HashThread.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace {

// A set whose first pieces are gone: a join of it stopped before, and the file under the base
// path holds them, or the set is incomplete. With a check file and no piece left, the file may
// hold the whole set, its check file not yet removed.
bool Continues(const CheckedSet& set, const std::optional<CheckFacts>& facts)
{
    return set.Empty() ? facts.has_value() : set.first > 1;
}

// One combine, from a piece's name to the joined file. Its phases, in order:
//  1. LookAtSet: the set as it lies there, refused before any file is touched when it plainly
//     cannot be joined;
//  2. HoldOutput: the output opened (or created) for this run alone, and the set checked again
//     against the check file now that no other run can change it;
//  3. PrepareOutput: a stopped join continued, an existing file replaced, or a new one begun,
//     each as the receiver says;
//  4. JoinPieces: each piece copied and proven against its digest, while the output is flushed
//     on a thread of its own, one flush after the other, and removed, on a thread of its own,
//     once a flush that covers it has ended;
//  5. Finish (every piece joined) or, however else the join ends once it began to copy, EndShort.
// EndShort is the one way out that restores the invariant: no piece is gone before its bytes are
// in the output on the disk and proven, and the output holds exactly the proven pieces. A failure
// of its own is told alongside the one that ended the join, never in its place.
class Join {
public:
    Join(const std::string& piecePath, CombineReceiver& receiver) : piecePath_(piecePath), receiver_(receiver) {}

    CombineResult Run()
    {
        LookAtSet();
        HoldOutput();
        bool finished = false;
        try {
            if (!PrepareOutput()) {
                EndShort(nullptr);
                return CombineResult::Declined;
            }
            receiver_.OnPieceCount(set_.count, BytesToJoin());
            finished = JoinPieces();
            if (finished) Finish();
        } catch (Exception& failure) {
            EndShort(&failure);
            throw;
        } catch (...) {
            EndShort(nullptr);
            throw;
        }
        if (finished) return CombineResult::Done;
        EndShort(nullptr);
        return CombineResult::Stopped;
    }

private:
    enum class Phase { Preparing, Joining, Ended };

    void LookAtSet()
    {
        fullPath_ = ExpandLongFileName(piecePath_);
        basePath_ = BaseOfPiece(fullPath_);
        receiver_.OnCombineStart(basePath_);
        // A path that ends in a folder has no name of its own: it is named as given.
        if (basePath_.empty()) throw NotAPiece(FileNamePart(fullPath_).empty() ? piecePath_ : FileNamePart(fullPath_));
        lock_.emplace(basePath_);

        facts_ = ReadCheckFile(basePath_);
        if (facts_ && !facts_->Finished()) throw SplitUnfinished(FileNamePart(basePath_));
        found_ = LookUpFile(basePath_);
        outputPath_ = JoinPartName(basePath_);
        outputFound_ = LookUpFile(outputPath_);
        // With nothing under the base path, a join stopped in its part file is the one to go on
        // from, so that a folder under a joined piece's name is not taken for a missing first piece.
        const bool partOnly = found_.kind == FileKind::Missing && outputFound_.kind == FileKind::Regular;
        set_ = CheckPieceSet(basePath_, partOnly ? outputFound_ : found_, facts_, PieceLook::ByName);
        if (outputFound_.kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(outputPath_));
        if (outputFound_.kind != FileKind::Missing && outputFound_.kind != FileKind::Regular)
            throw NotARegularFile(FileNamePart(outputPath_));
        // The join goes on in its part file; one that an earlier version stopped is under the
        // base path itself.
        if (Continues(set_, facts_) && outputFound_.kind == FileKind::Missing && found_.kind == FileKind::Regular) {
            outputPath_ = basePath_;
            outputFound_ = found_;
        }
        // With no piece there, only a check file and the join it proves whole may be left.
        const bool joinThere = outputFound_.kind == FileKind::Regular;
        if (set_.Empty() && !(facts_ && joinThere)) throw PieceNotThere(FileNamePart(fullPath_));
        if (Continues(set_, facts_) && !joinThere) throw IncompletePieceSet(FirstPieceName());
    }

    void HoldOutput()
    {
        output_ = OpenOrCreate(outputPath_, Sharing::Exclusive, created_,
                               LookUpFile(MakePieceName(basePath_, 1)).permissions);
        // An empty file that was not there a moment ago is one that another run has just created
        // and lost to this one: it is this run's own, as if it had created it.
        if (!created_ && outputFound_.kind == FileKind::Missing && FactsOf(output_).length == 0) created_ = true;
        try {
            set_ = CheckPieceSet(basePath_, FactsOf(output_), facts_, PieceLook::Opened);
            if (created_ && Continues(set_, facts_) && !set_.Empty()) throw IncompletePieceSet(FirstPieceName());
            if (set_.Empty() && created_) throw PieceNotThere(FileNamePart(fullPath_));
        } catch (...) {
            Discard();
            throw;
        }
    }

    // False when the receiver declined: every file is as it was.
    bool PrepareOutput()
    {
        if (Continues(set_, facts_)) return ContinueOutput();
        if (!ReplaceAgreed()) return false;
        if (!created_) {
            // A part file of a join that ended before it removed any piece: every byte of it is
            // in the pieces still.
            LimitPermissions(output_, LookUpFile(set_.NameOf(set_.first)).permissions);
            CutFile(output_, 0);
        } else {
            FlushFolderOf(outputPath_);
        }
        StartJoining(set_.first - 1);
        return true;
    }

    // A file under the base path is replaced by the join only once the receiver says so; it stays
    // whole until the join takes its name.
    bool ReplaceAgreed()
    {
        if (outputPath_ == basePath_ || found_.kind == FileKind::Missing) return true;
        // A file that may not be written (immutable, read-only, held by another program) is
        // refused before the question, not after the whole join.
        bool created = false;
        BlockFile existing = OpenOrCreate(basePath_, Sharing::Exclusive, created);
        CloseFile(existing);
        if (created) RemoveFile(basePath_);
        if (!receiver_.OnReplaceExisting(basePath_)) return false;
        // The joined file is no more open to others than the one it replaces.
        LimitPermissions(output_, found_.permissions);
        return true;
    }

    bool ContinueOutput()
    {
        const JoinedStart start = FindJoinedStart(output_, outputPath_, set_, facts_);
        if (!receiver_.OnContinueJoin(outputPath_, start.joined, set_.count, facts_.has_value()) || !ReplaceAgreed())
            return false;
        joined_ = start.length;
        // The bytes still to come are never more open to others than in their pieces.
        if (!set_.Empty()) LimitPermissions(output_, LookUpFile(set_.NameOf(set_.first)).permissions);
        // A torn piece goes; pieces whose copy was done but whose delete was not go now.
        CutFile(output_, joined_);
        FlushFile(output_);
        if (!set_.Empty()) RemovePieces(set_.first, start.joined);
        StartJoining(std::max(start.joined, set_.first - 1));
        return true;
    }

    // From here on the output holds pieces 1 to done on the disk, and those are gone.
    void StartJoining(std::int32_t done)
    {
        flushed_ = durable_ = verified_ = copied_ = done;
        written_ = durableEnd_ = told_ = joined_;
        toldAt_ = std::chrono::steady_clock::now();
        flush_.emplace(output_, joined_);
        removal_.emplace([base = set_.basePath](std::int32_t ordinal) { return MakePieceName(base, ordinal); }, done);
        if (facts_) hash_.emplace();
        phase_ = Phase::Joining;
    }

    // What this run joins: the pieces from the first one that is not in the output yet to the last.
    std::int64_t BytesToJoin() const
    {
        const std::int32_t first = flushed_ + 1;
        return set_.Empty() || first > set_.last ? 0 : (set_.last - first) * set_.pieceLength + set_.lastLength;
    }

    // False when the receiver stopped the join.
    bool JoinPieces()
    {
        bool finished = true;
        for (std::int32_t ordinal = flushed_ + 1; finished && !set_.Empty() && ordinal <= set_.last; ++ordinal)
            finished = JoinPiece(ordinal);
        ProvePending();
        return finished;
    }

    // Copies one piece into the output, its bytes hashed on the way; false when the receiver
    // stopped the join in it.
    bool JoinPiece(std::int32_t ordinal)
    {
        const std::string name = set_.NameOf(ordinal);
        const std::int64_t length = set_.LengthOf(ordinal);
        receiver_.OnPieceStarted(ordinal);
        BlockFile piece = OpenExisting(name);
        // Asked for one byte more than the piece should hold, so that a piece that grew since it
        // was checked shows as changed.
        const Copied copied = copy_.Copy(piece, output_, length + 1, hash_ ? &*hash_ : nullptr,
                                         [&](std::int64_t bytes) { return TakeProgress(bytes, length); });
        if (copied.stopped) return false;
        CloseFile(piece);
        if (hash_) hash_->EndPiece();
        ProvePending();
        if (copied.bytes != length) throw PieceChanged(FileNamePart(name));
        written_ += length;
        copied_ = ordinal;
        // With a check file, a piece's digest is taken only once the next piece is in the
        // output, so that the hash of its last block goes on beside the copy of the next: until
        // then it waits, in the output, neither proven nor gone.
        if (hash_) {
            pending_ = ordinal;
            pendingCopied_ = copied;
        } else {
            Accept(ordinal, copied);
        }
        KeepFlushing(written_);
        return true;
    }

    bool TakeProgress(std::int64_t bytes, std::int64_t length)
    {
        KeepFlushing(written_ + bytes);
        return receiver_.OnPieceProgress(bytes, length);
    }

    // Bytes of the output that could not be read back for the digest are not proven either:
    // that failure is raised as it is.
    void ProvePending()
    {
        if (pending_ == 0) return;
        const std::int32_t ordinal = std::exchange(pending_, 0);
        if (hash_->TakeDigest() != facts_->digests[ordinal - 1]) throw PieceDamaged(FileNamePart(set_.NameOf(ordinal)));
        Accept(ordinal, pendingCopied_);
    }

    // A piece in the output whole and proven: it goes once a flush begun after its last byte was
    // written has ended.
    void Accept(std::int32_t ordinal, const Copied& copied)
    {
        joined_ += copied.bytes;
        verified_ = ordinal;
    }

    // Between two blocks of the copy and after each piece, with written the bytes of the output
    // written so far: once a copy block more is written than it was last told, or a second has
    // passed, the flush thread is told (and holds the copy back while the disk is far behind), and
    // the proven pieces that an ended flush covers go, many small ones together: each word with
    // the flush thread costs about as much as a small piece's copy.
    //
    // The pieces up to flushed_ are in the output on the disk and gone, or handed to the removal
    // thread, which removes them in order; those after it up to durable_ are in the output on
    // the disk, those up to verified_ whole and proven, and those up to copied_ whole. A piece goes only once it is proven and a flush that began after its
    // last byte was written has ended, so that a power cut at any moment leaves each piece
    // either still there or in the output on the disk.
    void KeepFlushing(std::int64_t written)
    {
        const auto now = std::chrono::steady_clock::now();
        if (written - told_ < static_cast<std::int64_t>(CopyBlockSize) && now - toldAt_ < std::chrono::seconds(1))
            return;
        told_ = written;
        toldAt_ = now;
        const std::int64_t durable = flush_->Written(written, copy_.Written());
        while (durable_ < copied_ && durableEnd_ + set_.LengthOf(durable_ + 1) <= durable)
            durableEnd_ += set_.LengthOf(++durable_);
        RemoveDurable();
    }

    // The pieces proven and on the disk.
    void RemoveDurable()
    {
        const std::int32_t last = std::min(durable_, verified_);
        if (last <= flushed_) return;
        RemovePieces(flushed_ + 1, last);
        flushed_ = last;
    }

    // Every proven piece put on the disk and removed, before this returns.
    void FlushAndRemove()
    {
        if (flush_->Flush()) {
            RemovePieces(flushed_ + 1, verified_);
            flushed_ = verified_;
        }
        WaitForRemovals();
    }

    // Pieces whose bytes are all in the output on the disk, removed in order; one that stays is
    // told. While the join copies, they are removed on a thread of their own, which takes every
    // piece after those handed before, up to last; one that stays is told with the next pieces
    // handed over, or once the removals are waited for.
    void RemovePieces(std::int32_t first, std::int32_t last)
    {
        if (removal_) {
            removal_->RemoveUpTo(last);
            TellKept(removal_->TakeKept());
            return;
        }
        for (std::int32_t ordinal = first; ordinal <= last; ++ordinal)
            if (std::string reason; !RemoveFile(set_.NameOf(ordinal), reason))
                receiver_.OnPieceKept(set_.NameOf(ordinal), reason);
    }

    // Returns once every piece handed for removal is gone or has stayed.
    void WaitForRemovals() { TellKept(removal_->WaitForRemovals()); }

    void TellKept(const std::vector<RemovalThread::Kept>& kept)
    {
        for (const RemovalThread::Kept& piece : kept) receiver_.OnPieceKept(piece.name, piece.reason);
    }

    // The output takes the base path once every piece is in it on the disk and before the last
    // of them go, so that a power cut never leaves the joined file without a name it is found by:
    // the part file while a piece is left to continue it, the base path after.
    void Finish()
    {
        // A flush that failed has raised its failure already, and no join finishes after one.
        flush_->Flush();
        phase_ = Phase::Ended;
        CloseFile(output_);
        if (outputPath_ != basePath_) RenameOver(outputPath_, basePath_);
        RemovePieces(flushed_ + 1, verified_);
        WaitForRemovals();
        // The check file goes last, once every piece it lists is in the output on the disk and gone.
        for (const std::string& name : RecoveryFilesOf(basePath_)) RemoveFile(name);
        if (facts_) RemoveFile(CheckFileName(basePath_));
        receiver_.OnCombineDone();
    }

    // Ends a join that does not finish. Before the copy began, an output this run created goes
    // again; once it began, the piece waiting for its digest is proven if it can be, and the
    // output goes back to the pieces proven so far, on the disk, the rest of the set still
    // there, so that combining any remaining piece goes on from there. A step that fails is
    // told with cause, or raised when there is none.
    void EndShort(Exception* cause)
    {
        const Phase phase = std::exchange(phase_, Phase::Ended);
        if (phase == Phase::Preparing) {
            Discard();
        } else if (phase == Phase::Joining) {
            if (cause) cause->SetLeavesJoinToContinue();
            Clean(cause, [this] { ProvePending(); });
            Clean(cause, [this] { CutBack(); });
        }
    }

    void CutBack()
    {
        if (hash_) hash_->Wait();
        WaitForRemovals();
        CutFile(output_, joined_);
        FlushAndRemove();
        CloseFile(output_);
        if (created_ && joined_ == 0) RemoveFile(outputPath_);
    }

    template <typename Step>
    static void Clean(Exception* cause, const Step& step)
    {
        if (!cause) return step();
        try {
            step();
        } catch (const Exception& later) {
            cause->AddFollowing(later);
        }
    }

    // Closes the output and removes it again when this run created it.
    void Discard()
    {
        if (!created_) return;
        output_ = BlockFile();
        RemoveFile(outputPath_);
    }

    std::string FirstPieceName() const { return FileNamePart(MakePieceName(basePath_, 1)); }

    const std::string piecePath_;
    CombineReceiver& receiver_;
    std::string fullPath_, basePath_;
    // Held from the first look at the set to the end, so that no other run joins it meanwhile.
    std::optional<SetLock> lock_;
    std::optional<CheckFacts> facts_;
    // The base path, and the file the join is written to (its part file, or the base path
    // itself for a join that an earlier version stopped), as they were first found.
    FileFacts found_;
    std::string outputPath_;
    FileFacts outputFound_;
    CheckedSet set_;
    Phase phase_ = Phase::Preparing;
    // The copy's block outlives the thread that hashes it; the output, which the thread reads
    // back where a piece was cloned into it, outlives both.
    BlockFile output_;
    bool created_ = false;
    CopyUnit copy_{CopyUnit::Route::Kernel};
    std::optional<HashThread> hash_;
    // The one flushes the output while the copy goes on, the other removes the pieces the
    // flushes put on the disk while the copy and the next flushes go on.
    std::optional<FlushThread> flush_;
    std::optional<RemovalThread> removal_;
    // The bytes of the output that hold proven pieces.
    std::int64_t joined_ = 0;
    // The last piece on the disk and removed, the last an ended flush covers, the last in the
    // output and proven, the last whose bytes are all in the output.
    std::int32_t flushed_ = 0, durable_ = 0, verified_ = 0, copied_ = 0;
    // The bytes of the output that pieces copied so far fill, where piece durable_ ends, and the
    // bytes written when the flush thread was last told, and when.
    std::int64_t written_ = 0, durableEnd_ = 0, told_ = 0;
    std::chrono::steady_clock::time_point toldAt_;
    // The piece in the output that waits for its digest (0: none), and what its copy did.
    std::int32_t pending_ = 0;
    Copied pendingCopied_;
};

}  // namespace

CombineResult CombinePieces(const std::string& piecePath, CombineReceiver& receiver)
{
    std::vector<std::string> damagedKept;
    if (const auto ended = RebuildBeforeJoin(piecePath, receiver, damagedKept)) return *ended;
    const CombineResult result = Join(piecePath, receiver).Run();
    if (result == CombineResult::Done)
        for (const std::string& name : damagedKept) RemoveFile(name);
    return result;
}
