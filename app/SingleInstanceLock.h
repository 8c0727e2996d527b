#pragma once

namespace vesperon {

// The single-instance guard: a lock file named after the mutex "irgendwaseinmaliges", held with
// flock for the life of the process. The kernel drops the lock when the process dies, so a crash
// never blocks the next start.
class SingleInstanceLock {
public:
    SingleInstanceLock();
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // False when another copy holds the lock. When the lock cannot be made at all the program runs
    // without the guard, and this gives true.
    bool IsFirstInstance() const { return first_; }

private:
    int fd_ = -1;
    bool first_ = true;
};

}  // namespace vesperon
