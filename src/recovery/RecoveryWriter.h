// The recovery files of a split, worked out while it writes its pieces: each piece, once
// written, is read back on a thread of the writer's own (from the system's cache, as the
// system has just written it) while the split writes the next, and taken into a range of every
// recovery slice and into the digests that describe it. There is a thread for each core, each
// taking in a whole piece: the MD5 of a piece, the most of the work, is one sequence of bytes,
// so pieces are what shares it out among the cores. Where the recovery slices do not fit the
// memory budget whole, the rest of them is worked out after the last piece, in further passes
// over the pieces, a range of every slice at a time. The files are written under names of
// their own, flushed, and renamed into place only once whole.
#pragma once

#include "files/BlockFile.h"
#include "files/CopyBlock.h"
#include "proof/CheckFile.h"
#include "recovery/Par2Format.h"
#include "recovery/RecoverySlices.h"
#include "recovery/RecoveryVolumes.h"
#include "recovery/TaskThreads.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The most memory the ranges of the recovery slices take at once, unless the split is told
// otherwise: 256 MiB, set in src/CMakeLists.txt, an eighth of what the 32-bit Windows program
// can address at all.
constexpr std::int64_t RecoveryMemoryBudget = TESSELO_RECOVERY_BUDGET;

class RecoveryWriter {
public:
    // firstBytes: the MD5 of each piece's first 16 KiB, read from the source before any piece is
    // written, since the order of the slices follows from them; a piece whose bytes turn out
    // otherwise stops the split. Nothing is written to the disk yet.
    RecoveryWriter(const std::string& basePath, const CheckFacts& facts, const std::vector<Md5Digest>& firstBytes,
                   std::uint32_t recoveryCount, std::int64_t memoryBudget, Permissions permissions);
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // The piece of this ordinal is written whole, as the file of that identity; returns at once.
    // Raises what went wrong with a piece taken before.
    void TakePiece(std::int32_t ordinal, const FileIdentity& identity);
    // After the last piece: the further passes, then the files put in place; their names and
    // digests for the check file. goOn is asked between blocks, with the name of the file in
    // hand; nothing when it said stop.
    std::optional<std::vector<ListedFile>> Finish(const std::function<bool(const std::string&)>& goOn);
    // Removes every file this writer made, under its own name or its final one.
    void Remove();

    // The names the recovery files of a split of basePath would have, the longest first; they
    // must fit the system before anything is written.
    static std::string LongestName(const std::string& basePath, std::uint32_t recoveryCount);

private:
    struct Piece {
        std::string name;
        std::int64_t length = 0;
        std::uint32_t place = 0;  // in File-ID order
        Par2::Id fileId{};
        Md5Digest firstBytes{}, whole{}, slice{};
        std::uint32_t crc = 0;
        FileIdentity identity;
    };
    struct OutputFile {
        RecoveryVolume volume;
        std::string temporary;
        BlockFile file;
        bool placed = false;
    };

    void TakeIn(Piece& piece, BlockBuffer& buffer);
    // Reads the piece from `from` to `to` through the buffer a block at a time, whole blocks
    // but the last; false when take said stop.
    bool ReadPiece(const Piece& piece, std::int64_t from, std::int64_t to, BlockBuffer& buffer,
                   const std::function<bool(const std::uint8_t*, std::size_t, std::int64_t)>& take);
    std::vector<Par2::Bytes> DescribingPackets() const;
    void CreateFiles(const std::vector<Par2::Bytes>& describing);
    void WriteAt(BlockFile& file, std::int64_t offset, const std::uint8_t* bytes, std::size_t count);
    void WriteRange();
    bool FurtherPasses(const std::function<bool(const std::string&)>& goOn);
    void WriteHeaders();
    std::optional<std::vector<ListedFile>> PlaceFiles(const std::function<bool(const std::string&)>& goOn);

    std::string basePath_;
    Permissions permissions_;
    std::int64_t sliceSize_;
    std::uint32_t recoveryCount_;
    std::vector<Piece> pieces_;  // by ordinal, from 1
    Par2::Id setId_{};
    Par2::Bytes mainBody_;
    RecoverySlices slices_;
    std::vector<Md5> recoveryMd5_;  // of each recovery slice's packet, as its ranges are done
    std::vector<std::pair<std::size_t, std::int64_t>> recoveryPlaces_;  // file and offset of each slice's bytes
    std::vector<OutputFile> outputs_;

    // The threads add their pieces to the ranges one at a time.
    std::mutex slicesMutex_;
    // Each thread's own, through which it reads its pieces.
    std::vector<BlockBuffer> buffers_;
    TaskThreads threads_;
};
