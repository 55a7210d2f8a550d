/*
 * One background thread flushes the file while the writer goes on. Written and Flush record
 * progress and wake the thread through work_; Run waits, flushes and reports back through done_.
 * The shared counters are guarded by mutex_, which is let go during the system's flush itself.
 */
#include "files/FlushThread.h"

#include <utility>

FlushThread::FlushThread(BlockFile& file, std::int64_t durable)
    : file_(file), end_(durable), startedEnd_(durable), durable_(durable), started_(std::chrono::steady_clock::now())
{
    thread_ = std::thread([this] { Run(); });
}

FlushThread::~FlushThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

std::int64_t FlushThread::Written(std::int64_t end, std::int64_t data)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The thread waits without a time limit while everything written is covered.
    const bool first = end_ == startedEnd_;
    end_ = end;
    data_ = data;
    // No wake is needed during a flush, since the thread checks its conditions again before it
    // sleeps.
    if (!flushing_ && (first || data_ - startedData_ >= FlushBytes)) work_.notify_one();
    // With 16 MiB of data durable, the writer stops here from 144 MiB on until a flush ends or
    // fails.
    done_.wait(lock, [this] { return data_ - durableData_ < BacklogBytes || failed_; });
    RaiseFailure();
    return durable_;
}

void FlushThread::RaiseFailure()
{
    // Emptying failure_ makes it raise once; failed_ stays set, so a later Flush returns false.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

bool FlushThread::Flush()
{
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t ask = ++asked_;
    work_.notify_one();
    done_.wait(lock, [&] { return endedAsked_ >= ask || failed_; });
    RaiseFailure();
    return !failed_;
}

bool FlushThread::FlushDue(std::chrono::steady_clock::time_point now) const
{
    return !failed_ && (asked_ > startedAsked_ || data_ - startedData_ >= FlushBytes ||
                        (end_ > startedEnd_ && now - started_ >= FlushInterval));
}

void FlushThread::WaitForWork(std::unique_lock<std::mutex>& lock)
{
    const auto ready = [this] {
        return stopping_ || FlushDue(std::chrono::steady_clock::now());
    };
    // Bytes written and not yet covered are flushed once FlushInterval has passed, however few
    // they are. After a failed flush the thread only waits to end.
    if (!failed_ && end_ > startedEnd_) work_.wait_until(lock, started_ + FlushInterval, ready);
    else work_.wait(lock, [&] { return ready() || (!failed_ && end_ > startedEnd_); });
}

void FlushThread::FlushNow(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point now)
{
    // Taken before the lock is let go: if 20 MiB are told now and 30 MiB by the end, only 20 MiB
    // become durable.
    startedEnd_ = end_;
    startedData_ = data_;
    startedAsked_ = asked_;
    started_ = now;
    flushing_ = true;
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
    } else {
        durable_ = startedEnd_;
        durableData_ = startedData_;
        endedAsked_ = startedAsked_;
    }
    flushing_ = false;
    done_.notify_all();
}

void FlushThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        WaitForWork(lock);
        const auto now = std::chrono::steady_clock::now();
        // Stopping wins over a flush that is due, so bytes that must reach the disk need a Flush
        // before destruction.
        if (stopping_) return;
        if (FlushDue(now)) FlushNow(lock, now);
    }
}
