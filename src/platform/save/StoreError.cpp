/*
 * Turns SQLite result codes and system error numbers into a cause, and a cause into the message
 * the player reads. A failed connection goes through FromConnection to FromSqlite, which asks
 * FromErrno where the system error tells more than SQLite's code. CannotOpen then wraps the
 * cause's advice with the file and detail, while InUse bypasses causes and sets a flag instead.
 */
#include "platform/save/StoreError.h"

#include <sqlite3.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

// Each text continues the sentence CannotOpen begins, so it starts in lower case after the colon.
// The switch has no default, so a compiler can warn when a new cause lacks its text; Other leaves
// it for the general advice below.
std::string Problem(StoreError::Cause cause, const std::filesystem::path& file) {
    using Cause = StoreError::Cause;
    switch (cause) {
        case Cause::DiskFull: return "the disk is full. Free some space and start the game again.";
        case Cause::NoPermission:
            return "the game is not allowed to read or write it. Give your user access to it and start the game again.";
        case Cause::ReadOnlyFile: return "it is read-only. Make it writable and start the game again.";
        case Cause::ReadOnlyFolder:
            return "its folder " + file.parent_path().string() +
                   " cannot be written. Make the folder writable and start the game again.";
        case Cause::Locked: return "another program is using it. Close that program and start the game again.";
        case Cause::DiskError: return "the disk failed to read or write it. Check the disk and start the game again.";
        case Cause::IsFolder: return "it is a folder, not a file. Move that folder away and start the game again.";
        case Cause::NotOurs:
            return "it is another program's database, not a save of this game. Move it away and start the game again.";
        case Cause::NewerBuild: return "it was made by a newer build of the game. Update the game and start it again.";
        case Cause::Other: break;
    }
    return "something unexpected went wrong. Check the file and start the game again.";
}

}  // namespace

StoreError StoreError::CannotOpen(const std::filesystem::path& file, Cause cause, std::string_view detail) {
    std::string text = "Cannot open your save " + file.string() + ": " + Problem(cause, file);
    if (!detail.empty()) text += " (" + std::string(detail) + ")";
    return StoreError(text);
}

StoreError StoreError::InUse(const std::filesystem::path& file) {
    StoreError error("KeyValueStore: " + file.string() +
                     " is in use by another game on the same data folder; close that one first");
    // The inherited constructor leaves the flag false, so it is set here and CannotOpen's errors
    // never carry it.
    error.inUse_ = true;
    return error;
}

StoreError::Cause StoreError::FromSqlite(int code, int systemError) {
    // The low byte is the primary code, so extended codes land in the same cases:
    // SQLITE_IOERR_WRITE, 778, gives 10, SQLITE_IOERR.
    switch (code & 0xff) {
        case SQLITE_FULL: return Cause::DiskFull;
        case SQLITE_PERM:
        case SQLITE_AUTH: return Cause::NoPermission;
        case SQLITE_READONLY: return Cause::ReadOnlyFile;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Cause::Locked;
        case SQLITE_CANTOPEN: return FromErrno(systemError);
        case SQLITE_IOERR: {
            const Cause cause = FromErrno(systemError);
            // A full disk can surface as an I/O error: ENOSPC gives DiskFull here, while a system
            // error of 0 maps to Other and so becomes DiskError.
            return cause == Cause::Other ? Cause::DiskError : cause;
        }
        default: break;
    }
    return Cause::Other;
}

// Reads the connection's latest error, so call it before another SQLite call on `db` replaces
// that.
StoreError::Cause StoreError::FromConnection(sqlite3* db) {
    return FromSqlite(sqlite3_extended_errcode(db), sqlite3_system_errno(db));
}

StoreError::Cause StoreError::FromErrno(int error) {
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return Cause::DiskFull;
        case EACCES:
        case EPERM: return Cause::NoPermission;
        // EROFS means the whole file system is mounted read-only, so making the file alone
        // writable would not help.
        case EROFS: return Cause::ReadOnlyFolder;
        case EISDIR: return Cause::IsFolder;
        case EIO: return Cause::DiskError;
        default: break;
    }
    return Cause::Other;
}

}  // namespace platform
