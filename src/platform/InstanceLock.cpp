#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/StoreError.h"

namespace platform {

InstanceLock::InstanceLock(const std::filesystem::path& lockFile, const std::filesystem::path& guarded) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        throw StoreError("KeyValueStore: " + guarded.string() + ": cannot make the lock file " + lockFile.string() +
                         ": " + std::strerror(errno));
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        if (error == EWOULDBLOCK) {
            throw StoreError("KeyValueStore: " + guarded.string() +
                             " is in use by another game on the same data folder; close that one first");
        }
        throw StoreError("KeyValueStore: " + guarded.string() + ": cannot lock " + lockFile.string() + ": " +
                         std::strerror(error));
    }
}

// The lock file stays: removing it would let a third process lock a new file while this one
// still holds the old.
InstanceLock::~InstanceLock() { ::close(fd_); }

}  // namespace platform
