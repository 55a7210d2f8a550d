#include "jobs/SplitFile.h"

#include "failures/Failures.h"
#include "files/FileNameHandler.h"
#include "files/NameLength.h"
#include "files/SetLock.h"
#include "jobs/CopyUnit.h"
#include "names/PieceSet.h"
#include "names/RecoveryNames.h"
#include "names/SizeText.h"
#include "proof/CheckFile.h"
#include "proof/HashThread.h"
#include "recovery/Par2Format.h"
#include "recovery/SliceConstants.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// Opens the piece for writing and empties it; never a name that is not a regular file, and
// never one that leads to the source itself (a link, or a second name of the same file).
BlockFile CreatePiece(const std::string& name, const std::string& sourcePath, const FileFacts& source)
{
    // Looked at first, so that a FIFO or a device under the name is not even opened.
    const FileKind found = LookUpFile(name).kind;
    if (found == FileKind::Link) throw LinkNotFollowed(FileNamePart(name));
    if (found != FileKind::Missing && found != FileKind::Regular) throw NotARegularFile(FileNamePart(name));

    bool created = false;
    BlockFile piece = OpenOrCreate(name, Sharing::Shared, created, source.permissions);
    const FileFacts opened = FactsOf(piece);
    if (opened.kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
    if (opened.identity == source.identity) throw SameFile(FileNamePart(name), FileNamePart(sourcePath));
    if (!created) {
        LimitPermissions(piece, source.permissions);
        CutFile(piece, 0);
    }
    return piece;
}

// Removes the pieces 1 to count that this run has written, the check file and the recovery
// files (whose thread reads the pieces, and so stops first).
void RemovePieces(const std::string& sourcePath, std::int32_t count, std::optional<RecoveryWriter>& recovery)
{
    if (recovery) recovery->Remove();
    for (std::int32_t ordinal = 1; ordinal <= count; ++ordinal) RemoveFile(MakePieceName(sourcePath, ordinal));
    RemoveFile(CheckFileName(sourcePath));
}

// A file under the check file's name is replaced only when it is a check file of the set, as a
// split writes it, finished or not: anything else is someone else's, and refused before anything
// is asked.
void RefuseForeignCheckFile(const std::string& sourcePath)
{
    const std::string name = CheckFileName(sourcePath);
    const FileKind kind = LookUpFile(name).kind;
    if (kind == FileKind::Missing) return;
    if (kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(name));
    if (kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
    try {
        ReadCheckFile(sourcePath);
    } catch (const Exception& failure) {
        if (failure.Kind() != FailureKind::CheckFileUnreadable) throw;
        throw NotACheckFile(FileNamePart(name), FileNamePart(sourcePath));
    }
}

// Removes an earlier set of the source's name whole (every piece of it, the check file), once
// the receiver says so; false when it keeps it.
bool ReplaceEarlierSet(const std::string& sourcePath, const std::vector<std::int32_t>& earlier, SplitReceiver& receiver)
{
    // An earlier set is plain files: a link or anything else under a piece's name is refused,
    // naming it, before anything is asked.
    for (const std::int32_t ordinal : earlier) {
        const std::string name = MakePieceName(sourcePath, ordinal);
        const FileKind kind = LookUpFile(name).kind;
        if (kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(name));
        if (kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
    }
    const auto [first, last] = std::minmax_element(earlier.begin(), earlier.end());
    if (!receiver.OnReplaceEarlierSet(FileNamePart(MakePieceName(sourcePath, *first)),
                                      FileNamePart(MakePieceName(sourcePath, *last))))
        return false;
    // A piece that cannot be removed stops the split before it writes anything.
    for (const std::int32_t ordinal : earlier) RemoveFileOrFail(MakePieceName(sourcePath, ordinal));
    RemoveFile(CheckFileName(sourcePath));
    // Its recovery files too, which would not fit the new pieces.
    const std::string folder = sourcePath.substr(0, sourcePath.size() - FileNamePart(sourcePath).size());
    std::vector<std::string> recoveryFiles;
    ForEachNameBeside(sourcePath, [&](const std::string& name) {
        if (IsRecoveryFileName(name, FileNamePart(sourcePath))) recoveryFiles.push_back(folder + name);
    });
    for (const std::string& name : recoveryFiles) RemoveFile(name);
    return true;
}

// The MD5 of each piece's first 16 KiB, read from the source before anything is written: the
// recovery slices are ordered by them.
std::vector<Md5Digest> FirstBytesOfPieces(BlockFile& source, const CheckFacts& facts)
{
    std::vector<Md5Digest> digests;
    std::vector<char> bytes(Par2::IdentifiedLength);
    for (std::int32_t ordinal = 1; ordinal <= facts.count; ++ordinal) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(facts.PieceLengthOf(ordinal), static_cast<std::int64_t>(bytes.size())));
        std::size_t got = 0;
        while (got < wanted) {
            const std::size_t read = ReadBlockAt(source, facts.OffsetOf(ordinal) + static_cast<std::int64_t>(got),
                                                 bytes.data() + got, wanted - got);
            if (read == 0) break;
            got += read;
        }
        Md5 md5;
        md5.Add(bytes.data(), got);
        digests.push_back(md5.Finish());
    }
    MoveTo(source, 0);
    return digests;
}

// The recovery slices asked for a set of these facts: none that the format cannot cover, refused
// before anything is written.
std::uint32_t RecoverySlicesOf(const RecoveryRequest& recovery, const CheckFacts& facts, const std::string& sizeText)
{
    const std::uint32_t slices = recovery.SlicesFor(facts.count);
    if (slices > 0 && facts.count > static_cast<std::int32_t>(MostInputSlices)) {
        constexpr std::int64_t mostBytes = std::int64_t{MostInputSlices} * 1024;
        throw TooManyPiecesForRecovery(sizeText, facts.count, (facts.length + mostBytes - 1) / mostBytes);
    }
    return slices;
}

// Names grow with the ordinal: when the last piece's name fits, every piece's does. The check
// file's name must fit too (the name it is written under first is shorter), and the longest of
// the recovery files'.
bool NamesFit(const std::string& sourcePath, std::int32_t count, std::uint32_t recoverySlices)
{
    return NameFitsSystem(MakePieceName(sourcePath, count)) && NameFitsSystem(CheckFileName(sourcePath)) &&
           (recoverySlices == 0 || NameFitsSystem(RecoveryWriter::LongestName(sourcePath, recoverySlices)));
}

// Puts the recovery files in place once every piece is written, and lists them in the facts;
// false when the receiver stopped the split meanwhile.
bool FinishRecovery(RecoveryWriter& writer, const std::string& sourcePath, std::int64_t written, CheckFacts& facts,
                    SplitReceiver& receiver)
{
    // The recovery slices were laid out for the source as it was measured.
    if (written != facts.length) throw SourceChanged(FileNamePart(sourcePath));
    auto listed = writer.Finish(
        [&](const std::string& name) { return receiver.OnSplitProgress(name, written, facts.length); });
    if (!listed) return false;
    facts.recoveryFiles = std::move(*listed);
    return true;
}

}  // namespace

bool SplitFile(const std::string& sourcePath, const std::string& sizeText, SplitReceiver& receiver,
               const RecoveryRequest& recovery)
{
    const SetLock lock(sourcePath);
    BlockFile source = OpenExisting(sourcePath, Links::Follow);
    const FileFacts sourceFacts = FactsOf(source);
    // The split works to the length measured here, however the source changes meanwhile.
    CheckFacts facts;
    facts.length = sourceFacts.length;
    facts.pieceLength = MaxPieceBytes(sizeText);
    // Ordinals are 32-bit: a source of more than 2 TiB needs pieces of more than 1 K.
    const std::int64_t count = (facts.length + facts.pieceLength - 1) / facts.pieceLength;
    if (count > std::numeric_limits<std::int32_t>::max()) {
        const std::int64_t mostBytes = std::int64_t{std::numeric_limits<std::int32_t>::max()} * 1024;
        throw TooManyPieces(sizeText, (facts.length + mostBytes - 1) / mostBytes);
    }
    facts.count = static_cast<std::int32_t>(count);
    const std::uint32_t recoveryCount = RecoverySlicesOf(recovery, facts, sizeText);
    if (facts.count > 0 && !NamesFit(sourcePath, facts.count, recoveryCount))
        throw PieceNamesTooLong(FileNamePart(sourcePath));
    if (facts.count == 0) return true;
    RefuseForeignCheckFile(sourcePath);
    if (const std::vector<std::int32_t> earlier = PieceOrdinalsThere(sourcePath); !earlier.empty()) {
        // Closed meanwhile: on Windows a name of an open file stays until it is closed, and an
        // earlier piece may be a second name of the source. Opened again, it must be the same.
        CloseFile(source);
        if (!ReplaceEarlierSet(sourcePath, earlier, receiver)) return false;
        source = OpenExisting(sourcePath, Links::Follow);
        const FileFacts reopened = FactsOf(source);
        if (!(reopened.identity == sourceFacts.identity) || reopened.length != sourceFacts.length)
            throw SourceChanged(FileNamePart(sourcePath));
    }

    // Its memory taken before anything is written.
    std::optional<RecoveryWriter> recoveryWriter;
    if (recoveryCount > 0)
        recoveryWriter.emplace(sourcePath, facts, FirstBytesOfPieces(source, facts), recoveryCount,
                               recovery.memoryBudget, sourceFacts.permissions);
    // The check file comes first, with the facts and no digest: a split that does not finish
    // leaves a set that the combine knows for unfinished.
    WriteCheckFile(sourcePath, facts, sourceFacts.permissions);
    // Only the pieces this run has created are ever removed again.
    std::int32_t ordinal = 0, created = 0;
    try {
        // The copy's block outlives the thread that hashes it, and so do the pieces the thread
        // reads back, each in its place: the one in hand, and the one before it until its
        // digest is taken.
        CopyUnit copy;
        BlockFile pieces[2];
        HashThread hash;
        facts.digests.reserve(static_cast<std::size_t>(facts.count));
        std::int64_t total = 0;
        // A piece is created only once the source has bytes for it, so a source that shrank
        // since it was measured ends the split at its real end.
        while (total < facts.length && FactsOf(source).length > total) {
            const std::int64_t pieceLength = std::min(facts.pieceLength, facts.length - total);
            ++ordinal;
            BlockFile& piece = pieces[ordinal % 2];
            const std::string name = MakePieceName(sourcePath, ordinal);
            piece = CreatePiece(name, sourcePath, sourceFacts);
            created = ordinal;
            const Copied copied = copy.Copy(source, piece, pieceLength, &hash, [&](std::int64_t bytes) {
                return receiver.OnSplitProgress(name, total + bytes, facts.length);
            });
            if (copied.stopped) {
                hash.Wait();
                pieces[0] = BlockFile();
                pieces[1] = BlockFile();
                RemovePieces(sourcePath, created, recoveryWriter);
                return false;
            }
            total += copied.bytes;
            // A piece cut short by a source that shrank fails the split below.
            if (recoveryWriter) recoveryWriter->TakePiece(ordinal, FactsOf(piece).identity);
            // The digest of a piece is taken once the next has ended, so that the hash of each
            // piece's last block goes on beside the copy of the next.
            hash.EndPiece();
            if (ordinal > 1) {
                facts.digests.push_back(hash.TakeDigest());
                CloseFile(pieces[(ordinal - 1) % 2]);
            }
            if (copied.bytes < pieceLength) break;
        }
        if (ordinal > 0) {
            facts.digests.push_back(hash.TakeDigest());
            CloseFile(pieces[ordinal % 2]);
        }
        CloseFile(source);
        if (recoveryWriter && !FinishRecovery(*recoveryWriter, sourcePath, total, facts, receiver)) {
            RemovePieces(sourcePath, created, recoveryWriter);
            return false;
        }
        // What was written, should the source have shrunk meanwhile.
        facts.length = total;
        facts.count = ordinal;
        WriteCheckFile(sourcePath, facts, sourceFacts.permissions);
    } catch (...) {
        // A split that fails leaves nothing behind that could pass for a set.
        RemovePieces(sourcePath, created, recoveryWriter);
        throw;
    }
    return true;
}

std::uint32_t RecoveryRequest::SlicesFor(std::int32_t count) const
{
    const std::int64_t asked = percent ? (std::int64_t{count} * pieces + 99) / 100 : static_cast<std::int64_t>(pieces);
    return static_cast<std::uint32_t>(std::min<std::int64_t>(asked, count));
}
