#pragma once
#include <filesystem>
#include <stdexcept>
#include <string_view>

struct sqlite3;

namespace platform {

// The save could not be opened, checked or set up; what() is one sentence for the player
// that names the file, says what is wrong and what to do.
class StoreError : public std::runtime_error {
public:
    // What stands in the way of a save that is not damaged; each has its own advice.
    enum class Cause {
        DiskFull,
        NoPermission,
        ReadOnlyFile,
        ReadOnlyFolder,
        Locked,
        DiskError,
        IsFolder,
        NotOurs,
        NewerBuild,
        Other
    };

    using std::runtime_error::runtime_error;

    // "Cannot open your save <file>: <what is wrong>. <what to do>."; `detail` is added in
    // brackets where it helps (the other file involved, what the system said).
    static StoreError CannotOpen(const std::filesystem::path& file, Cause cause, std::string_view detail = {});
    // Another game on the same data folder holds the save; nothing is wrong with the save itself.
    static StoreError InUse(const std::filesystem::path& file);
    // Whether this is InUse's error: a second copy of the game, which the player ends by closing one.
    bool IsInUse() const { return inUse_; }
    // The cause behind an SQLite result code (extended or not) and the system error beside it.
    static Cause FromSqlite(int code, int systemError);
    // The cause behind the last failure on the connection `db`.
    static Cause FromConnection(sqlite3* db);
    // The cause behind a system error number.
    static Cause FromErrno(int error);

private:
    bool inUse_ = false;
};

}  // namespace platform
