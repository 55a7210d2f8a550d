#include "proof/HashThread.h"

#include <algorithm>
#include <utility>

namespace {

// A block this small is hashed where it comes from: waking the thread for it costs about as
// much as its hash, and a set of small pieces is all such blocks.
constexpr std::size_t HandOverBytes = 16 * 1024;
// How many bytes of ranges may wait for the thread: enough for the time a join takes to remove
// a large piece, so that the hash goes on meanwhile.
constexpr std::int64_t RangesAhead = 64 * 1024 * 1024;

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
    done_.wait(lock, [this] { return Idle(); });
}

void HashThread::Hand(const Work& work)
{
    queue_.push_back(work);
    if (work.file) rangeBytes_ += work.count;
    work_.notify_one();
}

void HashThread::PushDigest()
{
    digests_.push_back({hash_.Finish(), std::exchange(failure_, nullptr)});
}

void HashThread::Add(const void* bytes, std::size_t count)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The block before may be in the buffer these bytes take turns with.
    WaitUntilIdle(lock);
    if (count < HandOverBytes) {
        hash_.Add(bytes, count);
        return;
    }
    Hand({bytes, nullptr, 0, static_cast<std::int64_t>(count), false});
}

void HashThread::AddFrom(BlockFile& file, std::int64_t offset, std::int64_t count)
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return rangeBytes_ < RangesAhead; });
    // Only a join or a split that moves bytes without the copy's block reads back at all.
    if (!readBack_) readBack_.emplace();
    Hand({nullptr, &file, offset, count, false});
}

void HashThread::EndPiece()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (Idle()) PushDigest();
    else Hand({nullptr, nullptr, 0, 0, true});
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

// Hashes what was handed. Runs on the thread without the lock: the handing side leaves hash_,
// readBack_ and failure_ alone until the thread is idle again.
void HashThread::Hash(const Work& work)
{
    if (!work.file) {
        hash_.Add(work.bytes, static_cast<std::size_t>(work.count));
        return;
    }
    // After a failed read the piece's digest is of no use: the rest of it is not read.
    if (failure_) return;
    try {
        for (std::int64_t read = 0; read < work.count;) {
            const auto block = static_cast<std::size_t>(std::min<std::int64_t>(work.count - read, CopyBlockSize));
            const std::size_t got = ReadBlockAt(*work.file, work.offset + read, readBack_->Bytes(), block);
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
        work_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) return;
        const Work work = queue_.front();
        queue_.pop_front();
        busy_ = true;
        if (work.ends) {
            PushDigest();
        } else {
            lock.unlock();
            Hash(work);
            lock.lock();
        }
        if (work.file) rangeBytes_ -= work.count;
        busy_ = false;
        done_.notify_all();
    }
}
