// Files removed on a thread of their own, in the order they are handed: where the system trims a
// removed file's room on the disk at once (ext4 mounted with discard), a removal takes as long as
// the disk needs for it, and the caller goes on meanwhile.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RemoveThread {
public:
    // A file that could not be removed, with the system's words for why.
    struct Kept {
        std::string name, reason;
    };

    RemoveThread();
    // Removes the files still handed, then ends.
    ~RemoveThread();
    RemoveThread(const RemoveThread&) = delete;
    RemoveThread& operator=(const RemoveThread&) = delete;

    // Hands the file over for removal (as RemoveFile does: a link itself, never what it leads
    // to), after every file handed before, and returns at once.
    void Remove(const std::string& name);
    // The files handed that stayed, each once, without waiting for the rest.
    std::vector<Kept> TakeKept();
    // Returns once every file handed is removed or has stayed; the files that stayed, each once.
    std::vector<Kept> Wait();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable work_, done_;
    // Handed and not yet removed; busy_ while the thread removes the one it took last.
    std::deque<std::string> names_;
    bool busy_ = false, stopping_ = false;
    std::vector<Kept> kept_;
    std::thread thread_;
};
