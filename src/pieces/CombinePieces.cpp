#include "CombinePieces.h"

#include "CheckPieceSet.h"
#include "CopyBlock.h"
#include "FileNameHandler.h"
#include "PieceSet.h"
#include "failures/Failures.h"

#include <vector>

namespace {

CombineResult NothingToJoin(CombineReceiver& receiver)
{
    receiver.OnPieceCount(0);
    receiver.OnCombineDone();
    return CombineResult::Done;
}

// Closes the output that this run created and removes it again, as the join does not go ahead.
void Discard(BlockFile& output, const std::string& basePath)
{
    output = BlockFile();
    RemoveFile(basePath);
}

}  // namespace

CombineResult CombinePieces(const std::string& piecePath, CombineReceiver& receiver)
{
    const std::string basePath = PieceBasePath(ExpandLongFileName(piecePath));
    receiver.OnCombineStart(basePath);
    if (basePath.empty()) throw EInOutError(ErrorPathNotFound);

    // Checked before any file is touched, so that a set that cannot be joined is refused with
    // every file as it was, and a run that finds no piece creates nothing.
    const FileFacts found = LookUpFile(basePath);
    if (CheckPieceSet(basePath, found).empty()) return NothingToJoin(receiver);

    // Held from here to the end, so that no other run can join the set meanwhile; the set is
    // checked again as it stands now that no other run can change it.
    bool created = false;
    BlockFile output = OpenOrCreate(basePath, Sharing::Exclusive, created);
    // An empty file that was not there a moment ago is one that another run has just created
    // and lost to this one: it is this run's own, as if it had created it.
    if (!created && found.kind == FileKind::Missing && FactsOf(output).length == 0) created = true;
    std::vector<CheckedPiece> pieces;
    try {
        pieces = CheckPieceSet(basePath, FactsOf(output));
    } catch (...) {
        if (created) Discard(output, basePath);
        throw;
    }
    if (pieces.empty()) {
        if (created) Discard(output, basePath);
        return NothingToJoin(receiver);
    }
    if (!created && !receiver.OnReplaceExisting(basePath)) return CombineResult::Declined;
    if (created) FlushFolderOf(basePath);
    else CutFile(output, 0);
    receiver.OnPieceCount(static_cast<std::int32_t>(pieces.size()));

    CopyBlock block;
    std::int32_t position = 0;
    std::int64_t joined = 0;
    for (const CheckedPiece& checked : pieces) {
        BlockFile piece = OpenExisting(checked.name);
        receiver.OnPieceStarted(++position);
        std::int64_t copied = 0;
        while (const std::size_t readCount = block.ReadFrom(piece, CopyBlockSize)) {
            block.WriteTo(output, readCount);
            StartWriteBack(output);
            copied += static_cast<std::int64_t>(readCount);
            if (!receiver.OnPieceProgress(copied, checked.length)) {
                // The output goes back to the pieces joined so far; this piece stays.
                CutFile(output, joined);
                FlushFile(output);
                CloseFile(output);
                return CombineResult::Stopped;
            }
        }
        CloseFile(piece);
        if (copied != checked.length) throw PieceChanged(FileNamePart(checked.name));
        // The piece goes only once its bytes are on the disk: a power cut loses nothing.
        FlushFile(output);
        RemoveFile(checked.name);
        joined += copied;
    }
    CloseFile(output);
    receiver.OnCombineDone();
    return CombineResult::Done;
}
