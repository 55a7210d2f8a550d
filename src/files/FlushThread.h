// A file's flushes on a thread of their own, one after the other for as long as the file is
// written: the disk writes what a join has put into its output so far while the copy and the
// hash go on with the next pieces, instead of standing still until the disk is done.
#pragma once

#include "files/BlockFile.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

class FlushThread {
public:
    // The file, whose first durable bytes are on the disk already, stays open until the thread
    // is gone.
    FlushThread(BlockFile& file, std::int64_t durable);
    // Waits for a flush under way.
    ~FlushThread();
    FlushThread(const FlushThread&) = delete;
    FlushThread& operator=(const FlushThread&) = delete;

    // Tells the thread that every byte of the file before end is written, data of them the bytes
    // written as data since the file was handed over (cloned bytes are not: their flush writes
    // nothing). A flush begins once the one before has ended and either FlushBytes of data have
    // been written since that one began or FlushInterval has passed; it covers every byte told
    // written before it began. Returns at once, unless BacklogBytes of data are written that no
    // ended flush covers: then the writer waits for the flush under way, so that a file written
    // faster than the disk takes it never holds much more on the way than that.
    //
    // Returns the bytes from the file's start that an ended flush covers. After a failed flush
    // nothing more is ever flushed, as a later flush may find nothing left to write and succeed
    // though the bytes never reached the disk: the failure is raised here, or by Flush, once,
    // and the bytes covered never grow again.
    std::int64_t Written(std::int64_t end, std::int64_t data);
    // A flush of the file as it is now, begun after this call and waited for: true when every
    // flush so far completed.
    bool Flush();

    // Chosen by measurement (docs/performance.md): a first flush early, so that the disk starts
    // soon, and one flush begun as soon as the one before has ended, so that it never stands
    // still while bytes wait; the flushes grow as long as the copy runs ahead of the disk, up to
    // the backlog. Each flush also costs the disk a fixed time of its own, which a flush per
    // small piece would pay many times over.
    static constexpr std::int64_t FlushBytes = 16 * 1024 * 1024;
    static constexpr std::chrono::seconds FlushInterval{1};
    static constexpr std::int64_t BacklogBytes = 128 * 1024 * 1024;

private:
    void Run();
    // With the lock held: whether a flush is to begin now; the wait for the next one; one flush,
    // without the lock while the system does it.
    bool FlushDue(std::chrono::steady_clock::time_point now) const;
    void WaitForWork(std::unique_lock<std::mutex>& lock);
    void FlushNow(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point now);
    void RaiseFailure();

    BlockFile& file_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    // What is written (the end and the data told), what the last flush begun covers and the
    // data written when it began, and when; what an ended flush covers, and the data of it.
    std::int64_t end_ = 0, data_ = 0, startedEnd_ = 0, startedData_ = 0, durable_ = 0, durableData_ = 0;
    std::chrono::steady_clock::time_point started_;
    // Flushes asked for by Flush, those of them a flush begun covers, and those an ended one does.
    std::uint64_t asked_ = 0, startedAsked_ = 0, endedAsked_ = 0;
    bool flushing_ = false, failed_ = false, stopping_ = false;
    // The failure of a flush, until it is raised.
    std::exception_ptr failure_;
    std::thread thread_;
};
