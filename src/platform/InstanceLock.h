#pragma once
#include <filesystem>

namespace platform {

// One game per save: an advisory lock on a file beside the save, held while this object
// lives and released by the system when the process dies, however it dies.
class InstanceLock {
public:
    // Takes the lock on `lockFile`, creating it owner-only; throws StoreError naming the save
    // `guarded` when another process holds it or the lock file cannot be made.
    InstanceLock(const std::filesystem::path& lockFile, const std::filesystem::path& guarded);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace platform
