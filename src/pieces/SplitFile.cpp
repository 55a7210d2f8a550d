#include "SplitFile.h"

#include "CopyBlock.h"
#include "PieceSet.h"
#include "SizeText.h"

#include <algorithm>
#include <cstdint>

void SplitFile(const std::string& sourcePath, const std::string& sizeText)
{
    BlockFile source = OpenExisting(sourcePath);
    const std::int64_t sourceLength = FileLength(source);
    const std::int64_t maxPieceBytes = MaxPieceBytes(sizeText);

    CopyBlock block;
    std::int64_t total = 0;
    std::int32_t ordinal = 0;
    while (total < sourceLength) {
        // A piece is created only once it has bytes, so a source that shrank since it was
        // measured ends the split at its real end.
        std::size_t readCount = block.ReadFrom(source, static_cast<std::size_t>(maxPieceBytes));
        if (readCount == 0) break;

        ++ordinal;
        BlockFile piece = CreateOrTruncate(MakePieceName(sourcePath, ordinal));
        std::int64_t pieceBytes = 0;
        while (readCount != 0) {
            block.WriteTo(piece, readCount);
            pieceBytes += static_cast<std::int64_t>(readCount);
            if (pieceBytes == maxPieceBytes) break;
            // Reads never cross the piece boundary.
            readCount = block.ReadFrom(source, static_cast<std::size_t>(maxPieceBytes - pieceBytes));
        }
        total += pieceBytes;
        CloseFile(piece);
    }
    CloseFile(source);
}
