#include "files/FlushThread.h"

#include <utility>

FlushThread::FlushThread(BlockFile& file) : file_(file), thread_([this] { Run(); }) {}

FlushThread::~FlushThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void FlushThread::Start()
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !flushing_; });
    if (failed_) return;
    flushing_ = true;
    work_.notify_one();
}

bool FlushThread::Idle()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !flushing_;
}

bool FlushThread::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !flushing_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return !failed_;
}

bool FlushThread::Flush()
{
    Start();
    return Wait();
}

void FlushThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return flushing_ || stopping_; });
        if (!flushing_) return;
        lock.unlock();
        std::exception_ptr failure;
        try {
            FlushFile(file_);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            failed_ = true;
            failure_ = failure;
        }
        flushing_ = false;
        done_.notify_all();
    }
}
