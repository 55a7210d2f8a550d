#pragma once

#include <cstdint>
#include <string>

// What the combine tells about its progress, in this order: OnCombineStart once, OnPieceCount
// once, OnPieceStarted for each piece, OnCombineDone once at the end of a combine that succeeded.
// OnBlockCopied comes after every block written, for a receiver that keeps a display alive.
class CombineReceiver {
public:
    virtual void OnCombineStart(const std::string& basePath) = 0;
    virtual void OnPieceCount(std::int32_t count) = 0;
    virtual void OnPieceStarted(std::int32_t position) = 0;
    virtual void OnBlockCopied() {}
    virtual void OnCombineDone() = 0;

protected:
    ~CombineReceiver() = default;
};

// Joins the pieces of the set that piecePath belongs to into the file they were cut from,
// deleting each piece once all of its bytes are in that file.
void CombinePieces(const std::string& piecePath, CombineReceiver& receiver);
