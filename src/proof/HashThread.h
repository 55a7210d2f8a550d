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
    // or a copy in the system put into the file, proven as the file holds it. Returns at once,
    // so that the next range is moved while this one is hashed: ranges wait in line, up to
    // RangesAhead bytes of them, so that the thread has work while the caller does something
    // else for a while. The file stays open, where it is, until the digest of its piece is taken
    // or until Wait returns; a failed read raises from TakeDigest of the piece.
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

    // What was handed and is not yet hashed: count bytes at bytes, or when file is set, count
    // bytes of file from offset; or, with ends, the end of a piece.
    struct Work {
        const void* bytes = nullptr;
        BlockFile* file = nullptr;
        std::int64_t offset = 0, count = 0;
        bool ends = false;
    };

    void Run();
    void Hash(const Work& work);
    bool Idle() const { return queue_.empty() && !busy_; }
    void WaitUntilIdle(std::unique_lock<std::mutex>& lock);
    // With the lock held.
    void Hand(const Work& work);
    void PushDigest();

    Sha256 hash_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    // In the order handed; busy_ while the thread hashes the one it took last. Ranges are read
    // into readBack_, and rangeBytes_ of them wait or are being hashed.
    std::deque<Work> queue_;
    bool busy_ = false, stopping_ = false;
    std::int64_t rangeBytes_ = 0;
    std::optional<BlockBuffer> readBack_;
    // Why the digest of the piece being hashed will be of no use.
    std::exception_ptr failure_;
    std::deque<Digest> digests_;
    std::thread thread_;
};
