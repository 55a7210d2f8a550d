#include "HashThread.h"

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

void HashThread::Add(const void* bytes, std::size_t count)
{
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilIdle(lock);
    if (count < HandOverBytes) {
        hash_.Add(bytes, count);
        return;
    }
    bytes_ = bytes;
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
    if (pending_)
        ending_ = true;
    else
        digests_.push_back(hash_.Finish());
}

Sha256Digest HashThread::TakeDigest()
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !digests_.empty(); });
    const Sha256Digest digest = digests_.front();
    digests_.pop_front();
    return digest;
}

Sha256Digest HashThread::Finish()
{
    EndPiece();
    return TakeDigest();
}

void HashThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        lock.unlock();
        hash_.Add(bytes_, count_);
        lock.lock();
        if (ending_) digests_.push_back(hash_.Finish());
        pending_ = ending_ = false;
        done_.notify_all();
    }
}
