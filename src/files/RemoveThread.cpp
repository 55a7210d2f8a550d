/*
 * Passes names through a queue to one worker, which deletes them and collects the failures for
 * TakeKept or Wait; one mutex guards what they share.
 */
#include "files/RemoveThread.h"

#include "files/BlockFile.h"

#include <utility>

RemoveThread::RemoveThread() : thread_([this] { Run(); }) {}

RemoveThread::~RemoveThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void RemoveThread::Remove(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    names_.push_back(name);
    work_.notify_one();
}

std::vector<RemoveThread::Kept> RemoveThread::TakeKept()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(kept_, {});
}

std::vector<RemoveThread::Kept> RemoveThread::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return names_.empty() && !busy_; });
    return std::exchange(kept_, {});
}

void RemoveThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return !names_.empty() || stopping_; });
        // A stop wakes the loop too, but it returns only once the queue is drained.
        if (names_.empty()) return;
        const std::string name = std::move(names_.front());
        names_.pop_front();
        // The name has left the queue while its file may still exist: without busy_, Wait could
        // return in the middle of a removal.
        busy_ = true;
        lock.unlock();
        std::string reason;
        const bool removed = RemoveFile(name, reason);
        lock.lock();
        if (!removed) kept_.push_back({name, reason});
        busy_ = false;
        done_.notify_all();
    }
}
