/*
 * Runs handed tasks on a fixed set of threads sharing one queue under mutex_. Hand queues a task
 * and wakes a thread; Run executes it unlocked. Wait sleeps until nothing is queued or running, or
 * a task has failed.
 */
#include "recovery/TaskThreads.h"

#include <algorithm>

TaskThreads::TaskThreads(std::size_t most)
{
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t count = std::max<std::size_t>(1, std::min(most, cores));
    // A thread may start before this loop ends; threads_ is declared last, so the members Run uses
    // already exist.
    for (std::size_t thread = 0; thread < count; ++thread) threads_.emplace_back([this, thread] { Run(thread); });
}

TaskThreads::~TaskThreads()
{
    Stop();
}

void TaskThreads::Hand(Task task)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    tasks_.push_back(std::move(task));
    work_.notify_one();
}

void TaskThreads::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return (tasks_.empty() && busy_ == 0) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
}

void TaskThreads::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    work_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

bool TaskThreads::Stopping()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
}

void TaskThreads::Run(std::size_t thread)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) return;
        const Task task = std::move(tasks_.front());
        tasks_.pop_front();
        // Counted under the same lock as the pop, so Wait cannot mistake a task in hand for none.
        ++busy_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            task(thread);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --busy_;
        // The first failure is kept for good, so each later Hand and Wait raises it again.
        if (failure && !failure_) failure_ = failure;
        if (failure_) tasks_.clear();
        done_.notify_all();
    }
}
