// SHA-256 on the second core: the bytes of one block are hashed while the copy goes on with
// the next, so that a split or a join with its check file takes the time of the slower of the
// copy and the hash, not of both.
#pragma once

#include "Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class HashThread {
public:
    HashThread();
    ~HashThread();
    HashThread(const HashThread&) = delete;
    HashThread& operator=(const HashThread&) = delete;

    // Hands the bytes to the thread, once it is done with the ones before, and returns at once:
    // they must stay as they are until the next Add or Finish returns.
    void Add(const void* bytes, std::size_t count);
    // The digest of every byte added since the last Finish, once the thread is done with them.
    Sha256Digest Finish();

private:
    void Run();
    void WaitUntilIdle(std::unique_lock<std::mutex>& lock);

    Sha256 hash_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    const void* bytes_ = nullptr;
    std::size_t count_ = 0;
    bool pending_ = false, stopping_ = false;
    std::thread thread_;
};
