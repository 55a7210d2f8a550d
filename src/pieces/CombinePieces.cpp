#include "CombinePieces.h"

#include "CopyBlock.h"
#include "FileNameHandler.h"
#include "PieceSet.h"
#include "startup/Failures.h"

#include <vector>

namespace {

// The code Windows gives for a name with no file part.
constexpr std::uint32_t ErrorPathNotFound = 3;

}  // namespace

void CombinePieces(const std::string& piecePath, CombineReceiver& receiver)
{
    const std::string basePath = PieceBasePath(ExpandLongFileName(piecePath));
    receiver.OnCombineStart(basePath);
    if (basePath.empty()) throw EInOutError(ErrorPathNotFound);

    // The pieces are listed first, so that a run that finds none touches no file.
    const std::vector<std::string> pieces = ListPieces(basePath);
    if (pieces.empty()) {
        receiver.OnPieceCount(0);
        receiver.OnCombineDone();
        return;
    }

    BlockFile output = CreateOrTruncate(basePath);
    receiver.OnPieceCount(static_cast<std::int32_t>(pieces.size()));

    CopyBlock block;
    std::int32_t position = 0;
    for (const std::string& name : pieces) {
        BlockFile piece = OpenExisting(name);
        receiver.OnPieceStarted(++position);
        while (const std::size_t readCount = block.ReadFrom(piece, CopyBlockSize)) {
            block.WriteTo(output, readCount);
            receiver.OnBlockCopied();
        }
        CloseFile(piece);
        DeletePiece(name);
    }
    CloseFile(output);
    receiver.OnCombineDone();
}
