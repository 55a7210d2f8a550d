#include "SplitFile.h"

#include "CopyBlock.h"
#include "FileNameHandler.h"
#include "NameLength.h"
#include "PieceSet.h"
#include "SizeText.h"
#include "failures/Failures.h"

#include <algorithm>
#include <cstdint>

namespace {

// Opens the piece for writing and empties it; never a name that is not a regular file, and
// never one that leads to the source itself (a link, or a second name of the same file).
BlockFile CreatePiece(const std::string& name, const std::string& sourcePath, const FileIdentity& source)
{
    // Looked at first, so that a FIFO or a device under the name is not even opened.
    const FileKind found = LookUpFile(name).kind;
    if (found != FileKind::Missing && found != FileKind::Regular) throw NotARegularFile(FileNamePart(name));

    bool created = false;
    BlockFile piece = OpenOrCreate(name, Sharing::Shared, created);
    const FileFacts opened = FactsOf(piece);
    if (opened.kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
    if (opened.identity == source) throw SameFile(FileNamePart(name), FileNamePart(sourcePath));
    if (!created) CutFile(piece, 0);
    return piece;
}

// Removes the pieces 1 to count that this run has written.
void RemovePieces(const std::string& sourcePath, std::int32_t count)
{
    for (std::int32_t ordinal = 1; ordinal <= count; ++ordinal) RemoveFile(MakePieceName(sourcePath, ordinal));
}

}  // namespace

bool SplitFile(const std::string& sourcePath, const std::string& sizeText, SplitReceiver& receiver)
{
    BlockFile source = OpenExisting(sourcePath);
    const FileFacts sourceFacts = FactsOf(source);
    // The split works to the length measured here, however the source changes meanwhile.
    const std::int64_t sourceLength = sourceFacts.length;
    const std::int64_t maxPieceBytes = MaxPieceBytes(sizeText);
    // Names grow with the ordinal: when the last piece's name fits, every piece's does.
    const std::int64_t pieceCount = (sourceLength + maxPieceBytes - 1) / maxPieceBytes;
    if (pieceCount > 0 && !NameFitsSystem(MakePieceName(sourcePath, static_cast<std::int32_t>(pieceCount))))
        throw PieceNamesTooLong(FileNamePart(sourcePath));

    CopyBlock block;
    std::int64_t total = 0;
    std::int32_t ordinal = 0;
    while (total < sourceLength) {
        // A piece is created only once it has bytes, so a source that shrank since it was
        // measured ends the split at its real end. Reads never cross the piece boundary.
        const std::int64_t pieceLength = std::min(maxPieceBytes, sourceLength - total);
        std::size_t readCount = block.ReadFrom(source, static_cast<std::size_t>(pieceLength));
        if (readCount == 0) break;

        ++ordinal;
        BlockFile piece = CreatePiece(MakePieceName(sourcePath, ordinal), sourcePath, sourceFacts.identity);
        std::int64_t pieceBytes = 0;
        while (readCount != 0) {
            block.WriteTo(piece, readCount);
            pieceBytes += static_cast<std::int64_t>(readCount);
            if (!receiver.OnSplitProgress(total + pieceBytes, sourceLength)) {
                piece = BlockFile();
                RemovePieces(sourcePath, ordinal);
                return false;
            }
            if (pieceBytes == pieceLength) break;
            readCount = block.ReadFrom(source, static_cast<std::size_t>(pieceLength - pieceBytes));
        }
        total += pieceBytes;
        CloseFile(piece);
    }
    CloseFile(source);
    return true;
}
