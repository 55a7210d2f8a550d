// SHA-256 on the second core: the bytes of one block are hashed while the copy goes on with
// the next, so that a split or a join with its check file takes the time of the slower of the
// copy and the hash, not of both.
#pragma once

#include "files/BlockFile.h"
#include "files/CopyBlock.h"
#include "proof/Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

class HashThread {
public:
    HashThread();
    ~HashThread();
    HashThread(const HashThread&) = delete;
    HashThread& operator=(const HashThread&) = delete;

    // Hands the bytes to the thread, once it is done with the ones before, and returns at once:
    // they must stay as they are until the next Add returns, or the digest of their piece.
    void Add(const void* bytes, std::size_t count);
    // Hands a range of the file to the thread, which reads it there and hashes it: what a clone
    // put into the file, proven as the file holds it. Returns at once, so that the next range
    // is cloned, and the system reads it from the disk, while this one is hashed. The file stays
    // open, where it is, until the digest of its piece is taken or until Wait returns; a failed
    // read raises from TakeDigest of the piece.
    void AddFrom(BlockFile& file, std::int64_t offset, std::int64_t count);
    // Ends a piece: the bytes added since the piece before make one digest, which TakeDigest
    // gives once the thread is done with them. Returns at once, so that the copy of the next
    // piece goes on while the last block of this one is hashed.
    void EndPiece();
    // The digest of the earliest ended piece not yet taken, once the thread has it.
    Sha256Digest TakeDigest();
    // Returns once the thread is done with everything handed to it: before a file handed to
    // AddFrom is closed or cut without its digest.
    void Wait();

private:
    struct Digest {
        Sha256Digest digest;
        // Why the digest is of no use: a range that could not be read.
        std::exception_ptr failure;
    };

    void Run();
    void Hash();
    void WaitUntilIdle(std::unique_lock<std::mutex>& lock);
    void PushDigest();

    Sha256 hash_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    // Handed and not yet hashed: count_ bytes at bytes_, or when file_ is set, count_ bytes of
    // file_ from offset_, read into readBack_.
    const void* bytes_ = nullptr;
    BlockFile* file_ = nullptr;
    std::int64_t offset_ = 0, count_ = 0;
    std::optional<BlockBuffer> readBack_;
    // pending_: bytes are handed and not yet hashed; ending_: the piece ends after them.
    bool pending_ = false, ending_ = false, stopping_ = false;
    std::exception_ptr failure_;
    std::deque<Digest> digests_;
    std::thread thread_;
};
