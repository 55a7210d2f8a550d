// SHA-256 on the second core: the bytes of one block are hashed while the copy goes on with
// the next, so that a split or a join with its check file takes the time of the slower of the
// copy and the hash, not of both.
#pragma once

#include "Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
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
    // Ends a piece: the bytes added since the piece before make one digest, which TakeDigest
    // gives once the thread is done with them. Returns at once, so that the copy of the next
    // piece goes on while the last block of this one is hashed.
    void EndPiece();
    // The digest of the earliest ended piece not yet taken, once the thread has it.
    Sha256Digest TakeDigest();
    // Ends a piece and waits for its digest, where no earlier digest waits to be taken.
    Sha256Digest Finish();

private:
    void Run();
    void WaitUntilIdle(std::unique_lock<std::mutex>& lock);

    Sha256 hash_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    const void* bytes_ = nullptr;
    std::size_t count_ = 0;
    // pending_: bytes_ are handed and not yet hashed; ending_: the piece ends after them.
    bool pending_ = false, ending_ = false, stopping_ = false;
    std::deque<Sha256Digest> digests_;
    std::thread thread_;
};
