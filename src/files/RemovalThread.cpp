/*
 * Deletes numbered files on a worker while the caller goes on. Two counters under one mutex form
 * the queue: RemoveUpTo raises handed_, Run brings ended_ up to it, and WaitForRemovals returns
 * when they meet.
 */
#include "files/RemovalThread.h"

#include "files/BlockFile.h"

#include <utility>

// thread_ is declared last, so Run starts with the other members built.
RemovalThread::RemovalThread(std::function<std::string(std::int32_t)> nameOf, std::int32_t removed)
    : nameOf_(std::move(nameOf)), handed_(removed), ended_(removed), thread_([this] { Run(); })
{
}

RemovalThread::~RemovalThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void RemovalThread::RemoveUpTo(std::int32_t last)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (last <= handed_) return;
    handed_ = last;
    work_.notify_one();
}

std::vector<RemovalThread::Kept> RemovalThread::TakeKept()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(kept_, {});
}

std::vector<RemovalThread::Kept> RemovalThread::WaitForRemovals()
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return ended_ == handed_; });
    return std::exchange(kept_, {});
}

void RemovalThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || ended_ < handed_; });
        // Stopping ends the loop only with nothing left: at ended_ 3 and handed_ 5, files 4 and 5
        // are tried first.
        if (ended_ == handed_) return;
        const std::int32_t next = ended_ + 1;
        // Unlocked, so that RemoveUpTo need not wait for the disk.
        lock.unlock();
        const std::string name = nameOf_(next);
        std::string reason;
        const bool removed = RemoveFile(name, reason);
        lock.lock();
        if (!removed) kept_.push_back({name, reason});
        ended_ = next;
        if (ended_ == handed_) done_.notify_all();
    }
}
