#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the combine tells about its progress, in this order: OnCombineStart once, OnPieceCount
// once, OnPieceStarted for each piece, OnCombineDone once at the end of a combine that joined
// every piece. OnPieceProgress comes after every block written; its answer can stop the join.
// OnReplaceExisting comes before OnPieceCount when a file stands under the base path already,
// OnContinueJoin instead when that file is the start of this set's own stopped join; a join
// that goes on counts its pieces from the first one still to join (OnPieceStarted).
// OnRebuildPieces comes first, before OnCombineStart, where the set has recovery files and pieces are
// missing or damaged that they can rebuild; after a yes, OnRebuildStart, then OnRebuildProgress as
// they are rebuilt.
// OnPieceKept comes right after a piece has been joined, when that piece could not be deleted.
// A notification not taken is let pass.
class CombineReceiver {
public:
    virtual void OnCombineStart(const std::string& basePath) { (void)basePath; }
    // Whether the file under the base path may be replaced by the joined pieces; the default
    // keeps it.
    virtual bool OnReplaceExisting(const std::string& basePath)
    {
        (void)basePath;
        return false;
    }
    // Whether to go on with a join that stopped: the file at outputPath (the join's part file,
    // or the base path for a join that an earlier version stopped) holds pieces 1 to joined of
    // count already, and the rest are still pieces. Proven when a check file shows it; without
    // one, only the file's length and the start of the next piece tell, and only a person should
    // answer. The default leaves it.
    virtual bool OnContinueJoin(const std::string& outputPath, std::int32_t joined, std::int32_t count, bool proven)
    {
        (void)outputPath;
        (void)joined;
        (void)count;
        (void)proven;
        return false;
    }
    // The pieces of the whole set, and the bytes that this run joins: those of the pieces from
    // the first one it joins (OnPieceStarted) to the last.
    // Whether to rebuild from the set's recovery files the pieces that are missing and damaged
    // before the join; the default leaves every file as it is and joins nothing.
    virtual bool OnRebuildPieces(const std::string& basePath, std::int32_t missing, std::int32_t damaged)
    {
        (void)basePath;
        (void)missing;
        (void)damaged;
        return false;
    }
    // The pieces about to be rebuilt, in the order of their ordinals.
    virtual void OnRebuildStart(const std::vector<std::string>& pieces) { (void)pieces; }
    // The bytes of the pieces rebuilt so far of all. Answering false stops the rebuild, with
    // every file as it was.
    virtual bool OnRebuildProgress(std::uint64_t done, std::uint64_t total)
    {
        (void)done;
        (void)total;
        return true;
    }
    virtual void OnPieceCount(std::int32_t count, std::int64_t bytes)
    {
        (void)count;
        (void)bytes;
    }
    virtual void OnPieceStarted(std::int32_t position) { (void)position; }
    // The bytes of the current piece copied so far, and the piece's length. Answering false
    // stops the join.
    virtual bool OnPieceProgress(std::int64_t copied, std::int64_t length)
    {
        (void)copied;
        (void)length;
        return true;
    }
    // A piece whose bytes are all in the output but that could not be deleted, with the
    // system's words for why; the join goes on, and is complete once it is done.
    virtual void OnPieceKept(const std::string& piece, const std::string& reason)
    {
        (void)piece;
        (void)reason;
    }
    virtual void OnCombineDone() {}

protected:
    ~CombineReceiver() = default;
};

enum class CombineResult {
    // Every piece joined (or none found).
    Done,
    // The file under the base path was kept, or a stopped join left as it was, as the receiver
    // asked; every file is as it was.
    Declined,
    // Stopped by the receiver: the output holds exactly the pieces joined so far, on the disk,
    // and the pieces from the one being copied on are all still there.
    Stopped,
};

// Joins the pieces of the set that piecePath belongs to into the file they were cut from. The
// whole set is checked before any file is touched, the output is held by this run alone while
// it is joined, and each piece is deleted only once all of its bytes are on the disk.
CombineResult CombinePieces(const std::string& piecePath, CombineReceiver& receiver);
