// Verify: each piece of a set held against the set's check file, changing nothing.
#pragma once

#include "failures/Notices.h"

#include <cstdint>
#include <string>

// What verify tells as it goes, in this order: OnVerifyStart once the set is found,
// OnPieceVerdict for each piece the check file lists, in order, then for each piece of the set
// past the last one listed. OnVerifyProgress comes after every block read; its answer can stop
// the job. A notification not taken is let pass: the receiver itself runs a silent verify.
class VerifyReceiver {
public:
    virtual ~VerifyReceiver() = default;
    // The set's base path, the pieces its check file lists, and the bytes they hold.
    virtual void OnVerifyStart(const std::string& basePath, std::int32_t count, std::int64_t bytes)
    {
        (void)basePath;
        (void)count;
        (void)bytes;
    }
    // The piece being read, and the bytes of the set done so far: a piece that is not read
    // (missing, or of another length) counts as done. Answering false stops the job.
    virtual bool OnVerifyProgress(const std::string& piece, std::int64_t done)
    {
        (void)piece;
        (void)done;
        return true;
    }
    // What the piece is; for an unreadable one, reason holds the failure that ended its read.
    virtual void OnPieceVerdict(const std::string& piece, PieceVerdict verdict, const std::string& reason)
    {
        (void)piece;
        (void)verdict;
        (void)reason;
    }
};

// What verify found.
struct SetVerdict {
    std::string basePath;
    // The pieces the check file lists.
    std::int32_t count = 0;
    VerdictCounts counts{};
    // Stopped by the receiver: the counts are those of the pieces before.
    bool stopped = false;

    // Every piece listed is OK, and there is no other.
    bool Whole() const;
    // "report.doc: all 7 pieces OK", or what is wrong.
    std::string Summary() const;
};

// Holds each piece of the set that path names against the set's check file, reading every
// piece there whole; nothing is written. The path is a piece of the set at any ordinal, its
// check file, or else the file it was cut from (so a name that ends in ".split" but is no
// piece's). Raises when the set has no check file, or one that is unfinished or cannot be read.
SetVerdict VerifySet(const std::string& path, VerifyReceiver& receiver);
