// A file's flushes on a thread of their own: the disk writes what a join has put into its output
// so far while the copy and the hash go on with the next pieces, instead of standing still until
// the disk is done.
#pragma once

#include "files/BlockFile.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

class FlushThread {
public:
    // The file stays open until the thread is gone or idle for good.
    explicit FlushThread(BlockFile& file);
    // Waits for a flush under way.
    ~FlushThread();
    FlushThread(const FlushThread&) = delete;
    FlushThread& operator=(const FlushThread&) = delete;

    // Starts a flush of every byte written to the file before this call, once the flush under
    // way has ended, and returns at once. After a failed flush nothing more is ever flushed: a
    // later flush may find nothing left to write and succeed, though the bytes never reached the
    // disk.
    void Start();
    // True when no flush is under way.
    bool Idle();
    // Returns once the flush under way has ended: true when every flush so far completed. A
    // failed flush raises its failure here once; every later call returns false.
    bool Wait();
    // A flush of everything written so far, waited for; as Start, then Wait.
    bool Flush();

private:
    void Run();

    BlockFile& file_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    bool flushing_ = false, failed_ = false, stopping_ = false;
    // The failure of a flush, until Wait raises it.
    std::exception_ptr failure_;
    std::thread thread_;
};
