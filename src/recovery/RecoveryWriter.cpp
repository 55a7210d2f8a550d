/*
 * Makes the recovery files of a split while its pieces are being written. The constructor fixes
 * the order of the slices and how much of each recovery slice fits in memory; TakePiece then has
 * each finished piece read back on a thread, which works out its digests and adds it to the first
 * range. Finish waits for that, lays out the files, writes the range, reads the pieces again for
 * each further range, fills in the headers and gives the files their final names. Remove takes
 * away what was made.
 */
#include "recovery/RecoveryWriter.h"

#include "failures/Failures.h"
#include "files/CopyBlock.h"
#include "files/FileNameHandler.h"
#include "files/TemporaryFile.h"
#include "names/PieceSet.h"
#include "proof/Crc32.h"
#include "proof/Sha256.h"
#include "recovery/SliceConstants.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t Identified = static_cast<std::int64_t>(Par2::IdentifiedLength);
// Threads enough to keep up with the copy on a machine of many cores (the MD5 of a piece runs at
// about half the copy's speed), few enough that their blocks stay a small part of the memory.
constexpr std::size_t MostThreads = 4;
const std::string Creator = std::string("Created by Tesselo version ") + TESSELO_VERSION;

// 10 becomes 13 / 4 * 4 = 12; a multiple of 4 stays as it is.
std::int64_t RoundUpTo4(std::int64_t length)
{
    return (length + 3) / 4 * 4;
}

// What a recovery file is written under until it is whole: no longer than the final names.
std::string TemporaryStart(const std::string& basePath)
{
    return basePath + ".split.r";
}

// Adds count zeros to the MD5 and the CRC-32 of a slice whose bytes end short of its size.
void AddZeros(Md5& md5, std::uint32_t& crc, std::int64_t count)
{
    static const std::uint8_t zeros[64 * 1024] = {};
    while (count > 0) {
        const auto part = static_cast<std::size_t>(std::min<std::int64_t>(count, sizeof zeros));
        md5.Add(zeros, part);
        crc = Crc32(zeros, part, crc);
        count -= static_cast<std::int64_t>(part);
    }
}

}  // namespace

std::string RecoveryWriter::LongestName(const std::string& basePath, std::uint32_t recoveryCount)
{
    // The five digits leave room for the number that CreateFiles puts after this start.
    std::string longest = TemporaryStart(basePath) + "00000";
    for (const RecoveryVolume& volume : PlanVolumes(basePath, recoveryCount))
        if (volume.name.size() > longest.size()) longest = volume.name;
    return longest;
}

// The File IDs need only the first bytes, length and name of each piece, so the order of the
// slices is known before any piece is read. The recovery count divides the budget and must not be
// zero. Ordinals start at 1, so pieces_ has one entry more than there are pieces, while firstBytes
// starts at 0.
RecoveryWriter::RecoveryWriter(const std::string& basePath, const CheckFacts& facts,
                               const std::vector<Md5Digest>& firstBytes, std::uint32_t recoveryCount,
                               std::int64_t memoryBudget, Permissions permissions)
    : basePath_(basePath), permissions_(permissions), sliceSize_(RoundUpTo4(facts.PieceLengthOf(1))),
      recoveryCount_(recoveryCount), pieces_(static_cast<std::size_t>(facts.count) + 1), slices_({}, 0, 0),
      threads_(std::min<std::size_t>(static_cast<std::size_t>(facts.count), MostThreads))
{
    std::vector<Par2::Id> ids;
    for (std::int32_t ordinal = 1; ordinal <= facts.count; ++ordinal) {
        Piece& piece = pieces_[static_cast<std::size_t>(ordinal)];
        piece.name = MakePieceName(basePath, ordinal);
        piece.length = facts.PieceLengthOf(ordinal);
        piece.firstBytes = firstBytes[static_cast<std::size_t>(ordinal - 1)];
        piece.fileId = Par2::FileId(piece.firstBytes, static_cast<std::uint64_t>(piece.length),
                                    FileNamePart(piece.name));
        ids.push_back(piece.fileId);
    }
    mainBody_ = Par2::MainBody(static_cast<std::uint64_t>(sliceSize_), ids);
    setId_ = Par2::SetIdOf(mainBody_);
    // MainBody sorted a copy of its own; here the same order gives each piece its place, which
    // picks its constant. The two orders must agree, or the slices would be multiplied by
    // constants that belong to others.
    std::sort(ids.begin(), ids.end(), Par2::IdBefore);
    for (std::size_t ordinal = 1; ordinal < pieces_.size(); ++ordinal) {
        Piece& piece = pieces_[ordinal];
        piece.place = static_cast<std::uint32_t>(
            std::lower_bound(ids.begin(), ids.end(), piece.fileId, Par2::IdBefore) - ids.begin());
    }
    // A range of every recovery slice, as long as the budget allows: a multiple of 4 bytes.
    const std::int64_t range = std::min(sliceSize_, std::max<std::int64_t>(4, memoryBudget / recoveryCount / 4 * 4));
    slices_ = RecoverySlices(InputSliceConstants(static_cast<std::uint32_t>(facts.count)), recoveryCount, range);
    recoveryMd5_ = std::vector<Md5>(recoveryCount);
    // A packet's MD5 covers the set id, the type and then the body, which starts with the
    // exponent. The slice's bytes must follow in order, and WriteRange adds them range by range.
    for (std::uint32_t exponent = 0; exponent < recoveryCount; ++exponent) {
        Par2::StartPacketMd5(recoveryMd5_[exponent], setId_, Par2::RecoverySliceType);
        Par2::Bytes number;
        Par2::AppendNumber(number, exponent, 4);
        recoveryMd5_[exponent].Add(number.data(), number.size());
    }
    // One for each thread, picked by the thread's number, so that no two tasks read into the same
    // one.
    buffers_.resize(threads_.Count());
}

// The threads end first: they use everything else.
RecoveryWriter::~RecoveryWriter()
{
    threads_.Stop();
}

// The piece must be complete under its name by now, as it is opened again by that name. The call
// returns before the piece is read; its digests may be used only after threads_.Wait(). The task
// keeps a reference into pieces_, which must therefore not be resized.
void RecoveryWriter::TakePiece(std::int32_t ordinal, const FileIdentity& identity)
{
    Piece& piece = pieces_[static_cast<std::size_t>(ordinal)];
    piece.identity = identity;
    threads_.Hand([this, &piece](std::size_t thread) { TakeIn(piece, buffers_[thread]); });
}

// One read serves all the digests and the first range. A piece is one slice, so its slice MD5
// differs from its own only where zeros fill it up: a first piece of 10 bytes gets slices of 12
// and is padded itself.
void RecoveryWriter::TakeIn(Piece& piece, BlockBuffer& buffer)
{
    Md5 whole, first, padded;
    const bool short_ = piece.length < sliceSize_;
    std::uint32_t crc = 0;
    ReadPiece(piece, 0, piece.length, buffer, [&](const std::uint8_t* bytes, std::size_t count, std::int64_t offset) {
        whole.Add(bytes, count);
        if (short_) padded.Add(bytes, count);
        if (offset < Identified)
            first.Add(bytes, static_cast<std::size_t>(std::min<std::int64_t>(Identified - offset, count)));
        crc = Crc32(bytes, count, crc);
        {
            // All the threads add to the same sums. Reading and hashing stay outside the lock, and
            // since it is a sum, the pieces may come in any order.
            const std::lock_guard<std::mutex> lock(slicesMutex_);
            slices_.Add(piece.place, offset, bytes, count);
        }
        return !threads_.Stopping();
    });
    // The first bytes fixed the slices' order before the piece was written: the source changed.
    if (first.Finish() != piece.firstBytes) throw SourceChanged(FileNamePart(basePath_));
    piece.whole = whole.Finish();
    if (short_) {
        // The CRC-32 is carried on over the zeros as well, so that it covers the full slice as the
        // slice MD5 does.
        AddZeros(padded, crc, sliceSize_ - piece.length);
        piece.slice = padded.Finish();
    } else {
        piece.slice = piece.whole;
    }
    piece.crc = crc;
}

// Hands the bytes from from up to to over in blocks, each with its offset in the piece; false
// where take asked to stop. The buffer must hold CopyBlockSize bytes.
bool RecoveryWriter::ReadPiece(const Piece& piece, std::int64_t from, std::int64_t to, BlockBuffer& buffer,
                               const std::function<bool(const std::uint8_t*, std::size_t, std::int64_t)>& take)
{
    BlockFile file = OpenExisting(piece.name);
    const FileFacts facts = FactsOf(file);
    // The piece this split wrote, and no other file put under its name since.
    if (!(facts.identity == piece.identity) || facts.length != piece.length)
        throw PieceChanged(FileNamePart(piece.name));
    MoveTo(file, from);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.Bytes());
    for (std::int64_t offset = from; offset < to;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(to - offset, CopyBlockSize));
        std::size_t got = 0;
        // A read may give less than asked for, so each block is filled before it is handed over;
        // an end before that means the piece has become shorter since the check above.
        while (got < wanted) {
            const std::size_t read = ReadBlock(file, buffer.Bytes() + got, wanted - got);
            if (read == 0) throw PieceChanged(FileNamePart(piece.name));
            got += read;
        }
        if (!take(bytes, got, offset)) return false;
        offset += static_cast<std::int64_t>(got);
    }
    CloseFile(file);
    return true;
}

// The main packet, then the descriptions, then the checksums, both in the order of the slices: 7
// packets for 3 pieces. PacketsOfVolume refers to them by these positions. The pieces must all
// have been taken in, as their digests go into the bodies.
std::vector<Par2::Bytes> RecoveryWriter::DescribingPackets() const
{
    std::vector<const Piece*> byPlace(pieces_.size() - 1);
    for (std::size_t ordinal = 1; ordinal < pieces_.size(); ++ordinal)
        byPlace[pieces_[ordinal].place] = &pieces_[ordinal];
    std::vector<Par2::Bytes> packets{Par2::Packet(setId_, Par2::MainType, mainBody_)};
    for (const Piece* piece : byPlace) {
        Par2::Bytes body(piece->fileId.begin(), piece->fileId.end());
        Par2::AppendBytes(body, piece->whole.data(), piece->whole.size());
        Par2::AppendBytes(body, piece->firstBytes.data(), piece->firstBytes.size());
        Par2::AppendNumber(body, static_cast<std::uint64_t>(piece->length), 8);
        Par2::AppendPaddedText(body, FileNamePart(piece->name));
        packets.push_back(Par2::Packet(setId_, Par2::FileDescriptionType, body));
    }
    for (const Piece* piece : byPlace) {
        // A piece is a single slice, so one MD5 and one CRC-32 follow the File ID.
        Par2::Bytes body(piece->fileId.begin(), piece->fileId.end());
        Par2::AppendBytes(body, piece->slice.data(), piece->slice.size());
        Par2::AppendNumber(body, piece->crc, 4);
        packets.push_back(Par2::Packet(setId_, Par2::SliceChecksumType, body));
    }
    return packets;
}

// Moves the file's position first, so two threads must not use it on the same file at once.
void RecoveryWriter::WriteAt(BlockFile& file, std::int64_t offset, const std::uint8_t* bytes, std::size_t count)
{
    MoveTo(file, offset);
    WriteWhole(file, reinterpret_cast<const char*>(bytes), count);
}

// Writes the packets already known and leaves a gap for each recovery slice, noting in
// recoveryPlaces_ the output and the offset where its packet starts. WriteRange and WriteHeaders
// fill the gaps later.
void RecoveryWriter::CreateFiles(const std::vector<Par2::Bytes>& describing)
{
    Par2::Bytes creatorBody;
    Par2::AppendPaddedText(creatorBody, Creator);
    const Par2::Bytes creator = Par2::Packet(setId_, Par2::CreatorType, creatorBody);
    const std::vector<RecoveryVolume> volumes = PlanVolumes(basePath_, recoveryCount_);
    outputs_.resize(volumes.size());
    recoveryPlaces_.resize(recoveryCount_);
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        OutputFile& output = outputs_[i];
        output.volume = volumes[i];
        output.file = CreateTemporary(TemporaryStart(basePath_) + std::to_string(i), TemporaryStart(basePath_),
                                      permissions_, output.temporary);
        std::int64_t offset = 0;
        for (const PacketPlace& place : PacketsOfVolume(output.volume, static_cast<std::uint32_t>(describing.size()))) {
            if (place.kind == PacketPlace::RecoverySlice) {
                // Its header once its bytes are all worked out.
                recoveryPlaces_[place.index] = {i, offset};
                // The gap takes the header, the exponent and the slice: 64 + 4 + 12 = 80 bytes for
                // slices of 12.
                offset += static_cast<std::int64_t>(Par2::HeaderLength) + 4 + sliceSize_;
                continue;
            }
            const Par2::Bytes& packet = place.kind == PacketPlace::Creator ? creator : describing[place.index];
            WriteAt(output.file, offset, packet.data(), packet.size());
            offset += static_cast<std::int64_t>(packet.size());
        }
    }
}

void RecoveryWriter::WriteRange()
{
    const std::int64_t start = slices_.RangeStart();
    // The last range may reach beyond the slice: of 1000 bytes in ranges of 332, the fourth starts
    // at 996 and has 4 left.
    const auto length = static_cast<std::size_t>(std::min(slices_.RangeLength(), sliceSize_ - start));
    // Each slice's digest on the threads while the ranges are written here.
    for (std::uint32_t exponent = 0; exponent < recoveryCount_; ++exponent)
        threads_.Hand([this, exponent, length](std::size_t) {
            recoveryMd5_[exponent].Add(slices_.Range(exponent), length);
        });
    for (std::uint32_t exponent = 0; exponent < recoveryCount_; ++exponent) {
        const auto [file, offset] = recoveryPlaces_[exponent];
        WriteAt(outputs_[file].file, offset + static_cast<std::int64_t>(Par2::HeaderLength) + 4 + start,
                slices_.Range(exponent), length);
    }
    // The tasks read the range and add to the running MD5s, so they must be done before StartRange
    // clears it and before the next range is added.
    threads_.Wait();
}

// Starts at the second range, since TakeIn summed the first; where one range holds a whole slice,
// there is nothing to do. False where goOn asked to stop.
bool RecoveryWriter::FurtherPasses(const std::function<bool(const std::string&)>& goOn)
{
    BlockBuffer buffer;
    for (std::int64_t start = slices_.RangeLength(); start < sliceSize_; start += slices_.RangeLength()) {
        slices_.StartRange(start);
        const std::int64_t end = start + slices_.RangeLength();
        for (std::size_t ordinal = 1; ordinal < pieces_.size(); ++ordinal) {
            const Piece& piece = pieces_[ordinal];
            // A piece that ends before this range would add only zeros.
            if (start >= piece.length) continue;
            if (!ReadPiece(piece, start, std::min(end, piece.length), buffer,
                           [&](const std::uint8_t* bytes, std::size_t count, std::int64_t offset) {
                               // No lock is needed here: the threads have been waited for, and
                               // this thread alone adds to the sums.
                               slices_.Add(piece.place, offset, bytes, count);
                               return goOn(piece.name);
                           }))
                return false;
        }
        WriteRange();
    }
    return true;
}

// Runs after the last range, because the header holds the packet's MD5 and Finish closes it. The
// exponent written behind the header is the one the constructor hashed.
void RecoveryWriter::WriteHeaders()
{
    for (std::uint32_t exponent = 0; exponent < recoveryCount_; ++exponent) {
        const auto [file, offset] = recoveryPlaces_[exponent];
        const auto header = Par2::EncodeHeader({Par2::HeaderLength + 4 + static_cast<std::uint64_t>(sliceSize_),
                                                recoveryMd5_[exponent].Finish(), setId_, Par2::RecoverySliceType});
        Par2::Bytes start(header.begin(), header.end());
        Par2::AppendNumber(start, exponent, 4);
        WriteAt(outputs_[file].file, offset, start.data(), start.size());
    }
}

std::optional<std::vector<ListedFile>> RecoveryWriter::PlaceFiles(const std::function<bool(const std::string&)>& goOn)
{
    // Every file flushed on the threads while each is proven here, read back as the system
    // holds it, as a piece is for the check file.
    for (OutputFile& output : outputs_) threads_.Hand([&output](std::size_t) { FlushFile(output.file); });
    std::vector<ListedFile> listed;
    BlockBuffer buffer;
    for (OutputFile& output : outputs_) {
        Sha256 sha256;
        MoveTo(output.file, 0);
        while (const std::size_t got = ReadBlock(output.file, buffer.Bytes(), CopyBlockSize)) {
            sha256.Add(buffer.Bytes(), got);
            if (!goOn(output.volume.name)) return std::nullopt;
        }
        listed.push_back({FileNamePart(output.volume.name), sha256.Finish()});
    }
    // Waited for before the first rename, so that no file gets its final name before it has been
    // flushed.
    threads_.Wait();
    for (OutputFile& output : outputs_) {
        CloseFile(output.file);
        RenameOver(output.temporary, output.volume.name);
        // Tells Remove under which of its two names the file now lies.
        output.placed = true;
    }
    return listed;
}

// Gives the files with their SHA-256, the index first, or nothing where goOn asked to stop.
std::optional<std::vector<ListedFile>> RecoveryWriter::Finish(const std::function<bool(const std::string&)>& goOn)
{
    // The digests and the first range are complete only when every piece handed over has been
    // taken in.
    threads_.Wait();
    CreateFiles(DescribingPackets());
    WriteRange();
    if (!FurtherPasses(goOn)) return std::nullopt;
    // Must come before the outputs are put in another order below, since recoveryPlaces_ refers to
    // them by number.
    WriteHeaders();
    // The index first, so that a set is never left with volumes and no index.
    std::rotate(outputs_.begin(), outputs_.end() - 1, outputs_.end());
    return PlaceFiles(goOn);
}

void RecoveryWriter::Remove()
{
    // Stopped first, as a flush handed out by PlaceFiles may still be using one of the files.
    threads_.Stop();
    for (OutputFile& output : outputs_) {
        // The file is let go before its name is removed, whether that is still the temporary one
        // or already the final one.
        output.file = BlockFile();
        RemoveFile(output.placed ? output.volume.name : output.temporary);
    }
}
