#pragma once

#include <cstdint>
#include <string>

// What the combine tells about its progress, in this order: OnCombineStart once, OnPieceCount
// once, OnPieceStarted for each piece, OnCombineDone once at the end of a combine that succeeded.
// OnBlockCopied comes after every block written, for a receiver that keeps a display alive.
// OnReplaceExisting comes before OnPieceCount when a file stands under the base path already.
class CombineReceiver {
public:
    virtual void OnCombineStart(const std::string& basePath) = 0;
    // Whether the file under the base path may be replaced by the joined pieces; the default
    // keeps it.
    virtual bool OnReplaceExisting(const std::string& basePath)
    {
        (void)basePath;
        return false;
    }
    virtual void OnPieceCount(std::int32_t count) = 0;
    virtual void OnPieceStarted(std::int32_t position) = 0;
    virtual void OnBlockCopied() {}
    virtual void OnCombineDone() = 0;

protected:
    ~CombineReceiver() = default;
};

// Joins the pieces of the set that piecePath belongs to into the file they were cut from. The
// whole set is checked before any file is touched, the output is held by this run alone while
// it is joined, and each piece is deleted only once all of its bytes are on the disk. Returns
// false, with every file as it was, when the receiver would keep the file that stands under
// the base path.
bool CombinePieces(const std::string& piecePath, CombineReceiver& receiver);
