// One run per set at a time: a split and a combine of one base name, or two splits of it,
// exclude each other. The lock is a hidden file beside the set, ".tesselo." and the base name,
// held by the run for its whole length and removed as it ends.
#pragma once

#include <cstdint>
#include <string>

class SetLock {
public:
    // Takes the lock of the set under basePath at once, or raises FileInUse, naming the base,
    // when another run holds it; nothing of the set is touched then.
    explicit SetLock(const std::string& basePath);
    ~SetLock();
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;

private:
    std::string name_;
    std::intptr_t handle_;
};

// The name of the lock file of the set under basePath, in the set's folder.
std::string SetLockName(const std::string& basePath);
