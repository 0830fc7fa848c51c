#pragma once
#include <filesystem>

namespace platform {

// One game per data folder: an advisory lock on the save's folder itself, which the player
// cannot delete from under a running game as they could a lock file. Held while this object
// lives and released by the system when the process dies, however it dies.
class InstanceLock {
public:
    // Takes the lock on the folder of `save`; throws StoreError naming the save when another
    // process holds it or the folder cannot be opened.
    explicit InstanceLock(const std::filesystem::path& save);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace platform
