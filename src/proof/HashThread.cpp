#include "proof/HashThread.h"

#include <algorithm>
#include <utility>

namespace {

// A block this small is hashed where it comes from: waking the thread for it costs about as
// much as its hash, and a set of small pieces is all such blocks.
constexpr std::size_t HandOverBytes = 16 * 1024;

}  // namespace

HashThread::HashThread() : thread_([this] { Run(); }) {}

HashThread::~HashThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void HashThread::WaitUntilIdle(std::unique_lock<std::mutex>& lock)
{
    done_.wait(lock, [this] { return !pending_; });
}

void HashThread::PushDigest()
{
    digests_.push_back({hash_.Finish(), std::exchange(failure_, nullptr)});
}

void HashThread::Add(const void* bytes, std::size_t count)
{
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilIdle(lock);
    if (count < HandOverBytes) {
        hash_.Add(bytes, count);
        return;
    }
    bytes_ = bytes;
    file_ = nullptr;
    count_ = static_cast<std::int64_t>(count);
    pending_ = true;
    work_.notify_one();
}

void HashThread::AddFrom(BlockFile& file, std::int64_t offset, std::int64_t count)
{
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilIdle(lock);
    // Only a join or a split whose file system clones reads back at all.
    if (!readBack_) readBack_.emplace();
    file_ = &file;
    offset_ = offset;
    count_ = count;
    pending_ = true;
    work_.notify_one();
}

void HashThread::EndPiece()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // A piece that ends while the one before still waits for its last block: the thread is
    // let finish that first.
    if (ending_) WaitUntilIdle(lock);
    if (pending_) ending_ = true;
    else PushDigest();
}

Sha256Digest HashThread::TakeDigest()
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !digests_.empty(); });
    const Digest taken = digests_.front();
    digests_.pop_front();
    if (taken.failure) std::rethrow_exception(taken.failure);
    return taken.digest;
}

void HashThread::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilIdle(lock);
}

// Hashes what was handed. Runs on the thread without the lock: the handing side leaves these
// members alone until the thread is idle again.
void HashThread::Hash()
{
    if (!file_) {
        hash_.Add(bytes_, static_cast<std::size_t>(count_));
        return;
    }
    // After a failed read the piece's digest is of no use: the rest of it is not read.
    if (failure_) return;
    try {
        for (std::int64_t read = 0; read < count_;) {
            const auto block = static_cast<std::size_t>(std::min<std::int64_t>(count_ - read, CopyBlockSize));
            const std::size_t got = ReadBlockAt(*file_, offset_ + read, readBack_->Bytes(), block);
            // A file cut meanwhile leaves the hash short, and so wrong.
            if (got == 0) break;
            hash_.Add(readBack_->Bytes(), got);
            read += static_cast<std::int64_t>(got);
        }
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void HashThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        lock.unlock();
        Hash();
        lock.lock();
        if (ending_) PushDigest();
        pending_ = ending_ = false;
        done_.notify_all();
    }
}
