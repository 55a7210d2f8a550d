// One run per set at a time: a split and a combine of one base name, or two splits of it,
// exclude each other. Each run's lock is a hidden file of its own beside the set, named after its
// base name and created anew under a name no one can foresee, held by the run for its whole
// length and removed as it ends.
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

// ".tesselo." and the base name, in the set's folder: the start of the names of the runs' lock files.
std::string SetLockName(const std::string& basePath);
