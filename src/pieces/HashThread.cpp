#include "HashThread.h"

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
    bytes_ = bytes;
    count_ = count;
    pending_ = true;
    work_.notify_one();
}

Sha256Digest HashThread::Finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilIdle(lock);
    return hash_.Finish();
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
        pending_ = false;
        done_.notify_one();
    }
}
