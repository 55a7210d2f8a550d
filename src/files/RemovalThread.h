// Files removed on a thread of their own, in the order they are handed: where the system trims
// a removed file's room on the disk at once (ext4 mounted with discard), a removal waits on the
// disk about as long as it takes to write a tenth of the file, and a join that removed its
// pieces between its flushes would leave the disk idle meanwhile.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RemovalThread {
public:
    // A file handed for removal that stayed, with the system's words for why.
    struct Kept {
        std::string name, reason;
    };

    RemovalThread();
    // Removes the files still handed, then ends.
    ~RemovalThread();
    RemovalThread(const RemovalThread&) = delete;
    RemovalThread& operator=(const RemovalThread&) = delete;

    // Hands a file over for removal (as RemoveFile does: a link itself, never what it leads to)
    // and returns at once.
    void Remove(const std::string& name);
    // The files handed that stayed, each once, without waiting for the rest.
    std::vector<Kept> TakeKept();
    // Returns once every file handed is removed or has stayed; the files that stayed, each once.
    std::vector<Kept> WaitForRemovals();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable work_, done_;
    // Files handed and not yet removed; removing_ while the thread removes the one it took last.
    std::deque<std::string> names_;
    bool removing_ = false, stopping_ = false;
    std::vector<Kept> kept_;
    std::thread thread_;
};
