#include "SplitFile.h"

#include "CheckFile.h"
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

// Removes the pieces 1 to count that this run has written, and the check file.
void RemovePieces(const std::string& sourcePath, std::int32_t count)
{
    for (std::int32_t ordinal = 1; ordinal <= count; ++ordinal) RemoveFile(MakePieceName(sourcePath, ordinal));
    RemoveFile(CheckFileName(sourcePath));
}

}  // namespace

bool SplitFile(const std::string& sourcePath, const std::string& sizeText, SplitReceiver& receiver)
{
    BlockFile source = OpenExisting(sourcePath);
    const FileFacts sourceFacts = FactsOf(source);
    // The split works to the length measured here, however the source changes meanwhile.
    CheckFacts facts;
    facts.length = sourceFacts.length;
    facts.pieceLength = MaxPieceBytes(sizeText);
    facts.count = static_cast<std::int32_t>((facts.length + facts.pieceLength - 1) / facts.pieceLength);
    // Names grow with the ordinal: when the last piece's name fits, every piece's does. The
    // check file's name must fit too (the name it is written under first is shorter).
    if (facts.count > 0 && (!NameFitsSystem(MakePieceName(sourcePath, facts.count)) ||
                            !NameFitsSystem(CheckFileName(sourcePath))))
        throw PieceNamesTooLong(FileNamePart(sourcePath));
    if (facts.count == 0) return true;

    // The check file comes first, with the facts and no digest: a split that does not finish
    // leaves a set that the combine knows for unfinished.
    WriteCheckFile(sourcePath, facts);
    // Only the pieces this run has created are ever removed again.
    std::int32_t ordinal = 0, created = 0;
    try {
        CopyBlock block;
        Sha256 hash;
        std::int64_t total = 0;
        while (total < facts.length) {
            // A piece is created only once it has bytes, so a source that shrank since it was
            // measured ends the split at its real end. Reads never cross the piece boundary.
            const std::int64_t pieceLength = std::min(facts.pieceLength, facts.length - total);
            std::size_t readCount = block.ReadFrom(source, static_cast<std::size_t>(pieceLength));
            if (readCount == 0) break;

            ++ordinal;
            BlockFile piece = CreatePiece(MakePieceName(sourcePath, ordinal), sourcePath, sourceFacts.identity);
            created = ordinal;
            std::int64_t pieceBytes = 0;
            while (readCount != 0) {
                hash.Add(block.Bytes(), readCount);
                block.WriteTo(piece, readCount);
                pieceBytes += static_cast<std::int64_t>(readCount);
                if (!receiver.OnSplitProgress(total + pieceBytes, facts.length)) {
                    piece = BlockFile();
                    RemovePieces(sourcePath, created);
                    return false;
                }
                if (pieceBytes == pieceLength) break;
                readCount = block.ReadFrom(source, static_cast<std::size_t>(pieceLength - pieceBytes));
            }
            total += pieceBytes;
            CloseFile(piece);
            facts.digests.push_back(hash.Finish());
        }
        CloseFile(source);
        // What was written, should the source have shrunk meanwhile.
        facts.length = total;
        facts.count = ordinal;
        WriteCheckFile(sourcePath, facts);
    } catch (...) {
        // A split that fails leaves nothing behind that could pass for a set.
        RemovePieces(sourcePath, created);
        throw;
    }
    return true;
}
