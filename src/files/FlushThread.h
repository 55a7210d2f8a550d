// A file's flushes on a thread of their own, one after the other for as long as the file is
// written: the disk writes what a join has put into its output so far while the copy and the
// hash go on with the next pieces, instead of standing still until the disk is done.
#pragma once

#include "files/BlockFile.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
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
    void Written(std::int64_t end, std::int64_t data);
    // The bytes from the file's start that an ended flush covers. After a failed flush nothing
    // more is ever flushed, as a later flush may find nothing left to write and succeed though
    // the bytes never reached the disk: the failure is raised here, or by the next call that
    // waits, once, and the bytes covered never grow again.
    std::int64_t Durable();
    // A flush of the file as it is now, begun after this call and waited for: true when every
    // flush so far completed.
    bool Flush();

    static inline const std::int64_t FlushBytes = std::getenv("JS_FLUSH") ? std::atoll(std::getenv("JS_FLUSH")) : 16 << 20;
    static constexpr std::chrono::seconds FlushInterval{1};
    static inline const std::int64_t BacklogBytes = std::getenv("JS_BACKLOG") ? std::atoll(std::getenv("JS_BACKLOG")) : 128 << 20;

private:
    void Run();
    // Whether a flush is to begin now; with the lock held.
    bool FlushDue(std::chrono::steady_clock::time_point now) const;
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
