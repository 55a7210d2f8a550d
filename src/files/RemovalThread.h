// A join's pieces removed on a thread of their own, in order: where the system trims a removed
// file's room on the disk at once (ext4 mounted with discard), a removal waits on the disk about
// as long as it takes to write a tenth of the file, and a join that removed its pieces between
// its flushes would leave the disk idle meanwhile. The files are numbered, so that only a count
// waits, however many there are.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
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

    // File number n is named nameOf(n), on the thread; the files up to removed are gone already.
    RemovalThread(std::function<std::string(std::int32_t)> nameOf, std::int32_t removed);
    // Removes the files still handed, then ends.
    ~RemovalThread();
    RemovalThread(const RemovalThread&) = delete;
    RemovalThread& operator=(const RemovalThread&) = delete;

    // Hands over the files after those handed so far, up to last, for removal one after the
    // other (as RemoveFile does: a link itself, never what it leads to), and returns at once.
    void RemoveUpTo(std::int32_t last);
    // The files handed that stayed, each once, without waiting for the rest.
    std::vector<Kept> TakeKept();
    // Returns once every file handed is removed or has stayed; the files that stayed, each once.
    std::vector<Kept> WaitForRemovals();

private:
    void Run();

    const std::function<std::string(std::int32_t)> nameOf_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    // The last file handed, and the last one removed or kept.
    std::int32_t handed_, ended_;
    bool stopping_ = false;
    std::vector<Kept> kept_;
    std::thread thread_;
};
