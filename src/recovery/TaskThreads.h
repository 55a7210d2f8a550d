// The threads on which the recovery files are worked out: as many as the processor has cores
// for, each taking the next task handed to it, so that digests that cannot share a core (each
// is one sequence of bytes) run side by side, and beside the thread that hands them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TaskThreads {
public:
    // At most `most` threads (at least one), fewer where the processor has fewer cores.
    explicit TaskThreads(std::size_t most);
    ~TaskThreads();
    TaskThreads(const TaskThreads&) = delete;
    TaskThreads& operator=(const TaskThreads&) = delete;

    // The threads' number, fixed from the start.
    std::size_t Count() const { return threads_.size(); }
    // Hands a task to the first thread free, in the order handed; returns at once. The task is
    // told the number of the thread that runs it (0 to Count() - 1), so that it can use what
    // belongs to that thread. Raises the failure of a task handed before, if one failed.
    using Task = std::function<void(std::size_t thread)>;
    void Hand(Task task);
    // Returns once every task handed has ended; raises the first failure of one. After a
    // failure the tasks not yet begun are dropped.
    void Wait();
    // Drops the tasks not yet begun and returns once the ones begun have ended; a long task
    // asks Stopping between its steps and ends early.
    void Stop();
    bool Stopping();

private:
    void Run(std::size_t thread);

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Task> tasks_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};
