#include "files/RemovalThread.h"

#include "files/BlockFile.h"

#include <utility>

RemovalThread::RemovalThread() : thread_([this] { Run(); }) {}

RemovalThread::~RemovalThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void RemovalThread::Remove(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    names_.push_back(name);
    // A thread that has files in hand takes this one after them without being woken.
    if (names_.size() == 1) work_.notify_one();
}

std::vector<RemovalThread::Kept> RemovalThread::TakeKept()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(kept_, {});
}

std::vector<RemovalThread::Kept> RemovalThread::WaitForRemovals()
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return names_.empty() && !removing_; });
    return std::exchange(kept_, {});
}

void RemovalThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !names_.empty(); });
        if (names_.empty()) return;
        const std::string name = std::move(names_.front());
        names_.pop_front();
        removing_ = true;
        lock.unlock();
        std::string reason;
        const bool removed = RemoveFile(name, reason);
        lock.lock();
        if (!removed) kept_.push_back({name, reason});
        removing_ = false;
        if (names_.empty()) done_.notify_all();
    }
}
