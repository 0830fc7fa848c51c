/*
 * Opens the folder that contains the save and takes an exclusive flock on that descriptor without
 * waiting, so construction either ends with the lock held or throws a StoreError.
 */
#include "platform/save/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/save/StoreError.h"
#ifdef __EMSCRIPTEN__
#include "platform/save/BrowserStorage.h"
#endif

namespace platform {

InstanceLock::InstanceLock(const std::filesystem::path& save) {
#ifdef __EMSCRIPTEN__
    // The folder is this page's own memory; the save's lock is the browser's, across tabs.
    if (!BrowserStorage::HeldByThisPage()) throw StoreError::InUse(save);
#endif
    // A bare name such as "game.db" has an empty parent path, which open() would reject, so "." is
    // locked instead.
    const std::filesystem::path folder = save.parent_path().empty() ? std::filesystem::path(".") : save.parent_path();
    // Without O_CLOEXEC a program started by exec would inherit the descriptor and could keep the
    // lock after this process ends.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        throw StoreError::CannotOpen(save, StoreError::FromErrno(error),
                                     "cannot open its folder " + folder.string() + ": " + std::strerror(error));
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close(), which may change errno; the close is needed here because a
        // throwing constructor never runs the destructor.
        const int error = errno;
        ::close(fd_);
        if (error == EWOULDBLOCK) {
            throw StoreError::InUse(save);
        }
        throw StoreError::CannotOpen(save, StoreError::FromErrno(error),
                                     "cannot lock its folder " + folder.string() + ": " + std::strerror(error));
    }
}

InstanceLock::~InstanceLock() { ::close(fd_); }

}  // namespace platform
