#include "platform/save/SaveGuard.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>

#include "platform/base/Log.h"
#include "platform/save/StoreError.h"
#include "platform/save/WriteAheadLog.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Cause = StoreError::Cause;

// The check waits this long for a lock another connection holds before it says so.
constexpr int kBusyTimeoutMs = 250;
// The one table of ours; a file with other tables belongs to another program.
constexpr const char* kOurTable = "kv";

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    return fs::path(file.string() + std::string(suffix));
}

bool HoldsData(const fs::path& wal) {
    std::error_code error;
    const auto size = fs::file_size(wal, error);
    return !error && size > 0;
}

[[noreturn]] void ThrowSystemError(const fs::path& save, int error, const std::string& detail) {
    throw StoreError::CannotOpen(save, StoreError::FromErrno(error), detail + ": " + std::strerror(error));
}

// Says what stands in the way before anything is touched, where the system can tell.
void RefuseWhatCannotBeOpened(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int error = errno;
        const Cause cause = error == EACCES || error == EROFS ? Cause::ReadOnlyFolder : StoreError::FromErrno(error);
        throw StoreError::CannotOpen(file, cause, std::strerror(error));
    }
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return;
        ThrowSystemError(file, errno, "cannot look at it");
    }
    if (S_ISDIR(info.st_mode)) throw StoreError::CannotOpen(file, Cause::IsFolder);
    if (::access(file.c_str(), R_OK) != 0) ThrowSystemError(file, errno, "cannot read it");
    if (::access(file.c_str(), W_OK) != 0) {
        const int error = errno;
        const Cause cause = error == EROFS ? Cause::ReadOnlyFolder : Cause::ReadOnlyFile;
        throw StoreError::CannotOpen(file, cause, std::strerror(error));
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path beside = WithSuffix(file, suffix);
        if (::access(beside.c_str(), F_OK) == 0 && ::access(beside.c_str(), R_OK | W_OK) != 0) {
            ThrowSystemError(file, errno, "cannot use " + beside.string());
        }
    }
}

// Damage is what SQLite found in the file's contents; any other failure says why the file
// could not be read, and stops the launch naming `save` (the file the player knows).
std::string DamageOrThrow(sqlite3* db, const fs::path& save, const std::string& detail) {
    const int code = sqlite3_extended_errcode(db);
    const int base = code & 0xff;
    if (base == SQLITE_CORRUPT || base == SQLITE_NOTADB || code == SQLITE_IOERR_SHORT_READ) return sqlite3_errmsg(db);
    throw StoreError::CannotOpen(save, StoreError::FromConnection(db), detail + sqlite3_errmsg(db));
}

// The save's own check never checkpoints on close: that would fold its log into a damaged
// file and delete the log, before either is set aside.
enum class OnClose { Checkpoint, KeepLog };

Connection OpenForCheck(const fs::path& file, OnClose onClose, const fs::path& save, const std::string& detail) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        throw StoreError::CannotOpen(save, StoreError::FromSqlite(code, db ? sqlite3_system_errno(db) : 0),
                                     detail + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (onClose == OnClose::KeepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return connection;
}

// Empty when `db` passes SQLite's structural check, else what the check said first.
std::string QuickCheckProblem(sqlite3* db, const fs::path& save, const std::string& detail) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK) {
        return DamageOrThrow(db, save, detail);
    }
    const Statement statement(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) return DamageOrThrow(db, save, detail);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (text == nullptr) return "quick_check gave no answer";
    return std::strcmp(text, "ok") == 0 ? "" : text;
}

// SQLite writes whole pages and reads a short last page as if it ended in zeros, so
// quick_check passes a file cut inside its last page although a value there is lost.
bool EndsInsideAPage(sqlite3* db, const fs::path& file) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &raw, nullptr);
    const Statement statement(raw);
    const int pageBytes = raw != nullptr && sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int(raw, 0) : 0;
    return pageBytes > 0 && fs::file_size(file) % static_cast<uintmax_t>(pageBytes) != 0;
}

// A checked connection to `file`, or none with `problem` saying how it is damaged.
Connection OpenSound(const fs::path& file, OnClose onClose, std::string& problem, const fs::path& save,
                     const std::string& detail = {}) {
    Connection db = OpenForCheck(file, onClose, save, detail);
    problem = QuickCheckProblem(db.get(), save, detail);
    if (problem.empty() && EndsInsideAPage(db.get(), file)) problem = "the file ends inside a page";
    if (!problem.empty()) return nullptr;
    return db;
}

// The game writes at every player action: a lock held elsewhere or a file the game may not
// write would fail each of them, so the launch stops here instead.
void RefuseUnwritable(sqlite3* db, const fs::path& save) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw StoreError::CannotOpen(save, StoreError::FromConnection(db), sqlite3_errmsg(db));
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::set<std::string> TableNames(sqlite3* db) {
    std::set<std::string> names;
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &raw, nullptr);
    const Statement statement(raw);
    while (raw != nullptr && sqlite3_step(raw) == SQLITE_ROW) {
        names.insert(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    }
    return names;
}

int LayoutVersion(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &raw, nullptr);
    const Statement statement(raw);
    return raw != nullptr && sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int(raw, 0) : 0;
}

// A game was played on it: our table holds at least one key.
bool HoldsAGame(sqlite3* db) {
    if (!TableNames(db).contains(kOurTable)) return false;
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM kv LIMIT 1", -1, &raw, nullptr);
    const Statement statement(raw);
    return raw != nullptr && sqlite3_step(raw) == SQLITE_ROW;
}

// A newer build's save is left as that build made it, its backup too: this build cannot know
// what its layout means. Another program's database is never adopted: it holds tables besides
// ours, or not ours.
void RefuseWhatIsNotOurs(sqlite3* db, const fs::path& save, int newestLayout) {
    const int version = LayoutVersion(db);
    if (version > newestLayout) {
        throw StoreError::CannotOpen(
            save, Cause::NewerBuild,
            "layout version " + std::to_string(version) + ", this build knows up to " + std::to_string(newestLayout));
    }
    const std::set<std::string> names = TableNames(db);
    if (!names.empty() && (names.size() != 1 || !names.contains(kOurTable))) {
        throw StoreError::CannotOpen(save, Cause::NotOurs);
    }
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void CreatePrivateFile(const fs::path& file, const fs::path& save) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) ThrowSystemError(save, errno, "cannot create " + file.string());
    ::fchmod(fd, 0600);
    ::close(fd);
}

void RemoveCopy(const fs::path& temporary) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    fs::remove(WithSuffix(temporary, "-journal"), ignored);
}

// Copies the database behind `source` to `to` through a temporary file, so that `to` is
// either the old copy or the whole new one, whenever the process dies. A copy that fails
// leaves nothing behind and stops the launch naming `save`.
void CopyDatabase(sqlite3* source, const fs::path& to, const fs::path& save) {
    const fs::path temporary = WithSuffix(to, ".tmp");
    RemoveCopy(temporary);
    try {
        CreatePrivateFile(temporary, save);
        sqlite3* raw = nullptr;
        sqlite3_open_v2(temporary.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        Connection target(raw);
        if (!target) throw StoreError::CannotOpen(save, Cause::Other, "cannot open " + temporary.string());
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source, "main");
        if (backup != nullptr) {
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        if (sqlite3_errcode(raw) != SQLITE_OK) {
            throw StoreError::CannotOpen(save, StoreError::FromConnection(raw),
                                         "while copying it to " + to.string() + ": " + sqlite3_errmsg(raw));
        }
        target.reset();
        fs::rename(temporary, to);
    } catch (const std::exception&) {
        RemoveCopy(temporary);
        throw;
    }
    SyncFolder(to.parent_path());
}

std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return text.data();
}

// "save.db.damaged-<time>", with a count added if a damage of the same second is there.
fs::path DamagedName(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + TimeStamp();
    fs::path name = base;
    for (int count = 2; fs::exists(name) || fs::exists(WithSuffix(name, "-wal")); ++count) {
        name = base + "-" + std::to_string(count);
    }
    return name;
}

void MoveIfThere(const fs::path& from, const fs::path& to) {
    if (fs::exists(from)) fs::rename(from, to);
}

// The log and shared-memory files go with the file they belong to.
void SetLogFilesAside(const fs::path& file, const fs::path& aside) {
    MoveIfThere(WithSuffix(file, "-wal"), WithSuffix(aside, "-wal"));
    MoveIfThere(WithSuffix(file, "-shm"), WithSuffix(aside, "-shm"));
}

// The damaged file keeps its data under `aside` until `file` is replaced in one rename, so
// a kill at any point leaves either the damaged save or its replacement, never neither.
void ReplaceDamaged(const fs::path& file, const fs::path& aside, const fs::path* replacement) {
    if (fs::exists(file)) {
        std::error_code linkError;
        fs::create_hard_link(file, aside, linkError);
        if (linkError) fs::copy_file(file, aside);
    }
    SetLogFilesAside(file, aside);
    if (replacement) {
        fs::rename(*replacement, file);
    } else {
        fs::remove(file);
    }
    SyncFolder(file.parent_path());
}

// What a backup must hold to take the save's place: anything sound replaces a damaged save,
// but an empty one gives way only to a backup of a game.
enum class Needed { Sound, AGame };

// A fitting backup copied beside the save, ready to take its place; none without one.
std::optional<fs::path> StageBackup(const fs::path& file, Needed needed) {
    const fs::path backup = SaveGuard::BackupOf(file);
    if (!fs::exists(backup)) return std::nullopt;
    std::string problem;
    const std::string detail = "while reading its backup " + backup.string() + ": ";
    Connection db = OpenSound(backup, OnClose::Checkpoint, problem, file, detail);
    if (!db) {
        Log::Warning("KeyValueStore: the backup {} is damaged too ({})", backup.string(), problem);
        return std::nullopt;
    }
    if (needed == Needed::AGame && !HoldsAGame(db.get())) return std::nullopt;
    const fs::path staged = WithSuffix(file, ".restore");
    CopyDatabase(db.get(), staged, file);
    return staged;
}

SaveGuard::Recovery Replace(const fs::path& file, const fs::path& aside, const std::optional<fs::path>& staged,
                            std::string problem) {
    ReplaceDamaged(file, aside, staged ? &*staged : nullptr);
    const bool restored = staged.has_value();
    if (restored) {
        Log::Error(
            "KeyValueStore: the save {} is damaged ({}); it was moved to {} and the last good backup {} "
            "was restored",
            file.string(), problem, aside.string(), SaveGuard::BackupOf(file).string());
    } else {
        Log::Error(
            "KeyValueStore: the save {} is damaged ({}); it was moved to {} and, with no sound backup, "
            "a new game starts",
            file.string(), problem, aside.string());
    }
    return {restored ? SaveGuard::Outcome::Restored : SaveGuard::Outcome::StartedFresh, std::move(problem), aside};
}

SaveGuard::Recovery Recover(const fs::path& file, const fs::path& aside, std::string problem) {
    return Replace(file, aside, StageBackup(file, Needed::Sound), std::move(problem));
}

// A missing save, deleted or never made, gets the backup of a game if there is one.
std::optional<SaveGuard::Recovery> RestoreMissing(const fs::path& file) {
    const std::optional<fs::path> staged = StageBackup(file, Needed::AGame);
    if (!staged) return std::nullopt;
    fs::rename(*staged, file);
    SyncFolder(file.parent_path());
    Log::Error("KeyValueStore: the save {} was missing; the last good backup {} was restored", file.string(),
               SaveGuard::BackupOf(file).string());
    return SaveGuard::Recovery{SaveGuard::Outcome::RestoredMissing, "the save was missing", {}};
}

// A copy that fails (a full disk) leaves no part of itself behind.
void CopyAside(const fs::path& from, const fs::path& to) {
    try {
        fs::copy_file(from, to);
    } catch (const fs::filesystem_error&) {
        std::error_code ignored;
        fs::remove(to, ignored);
        throw;
    }
}

// A log SQLite cannot read goes aside whole, since SQLite would write over it; a damaged one
// is copied aside, and SQLite replays what comes before the damage. None for a sound log.
std::optional<SaveGuard::Recovery> GuardLog(const fs::path& file, const fs::path& aside) {
    const fs::path wal = WithSuffix(file, "-wal");
    if (!HoldsData(wal)) return std::nullopt;
    const WriteAheadLog::Verdict verdict = WriteAheadLog::Inspect(wal);
    if (verdict.state == WriteAheadLog::State::Unreadable) {
        SetLogFilesAside(file, aside);
        return SaveGuard::Recovery{SaveGuard::Outcome::Kept, verdict.problem, WithSuffix(aside, "-wal")};
    }
    if (verdict.state == WriteAheadLog::State::Damaged) {
        CopyAside(wal, WithSuffix(aside, "-wal"));
        return SaveGuard::Recovery{SaveGuard::Outcome::LostRecentPlay, verdict.problem, WithSuffix(aside, "-wal")};
    }
    return std::nullopt;
}

std::optional<SaveGuard::Recovery> Reported(const fs::path& file, std::optional<SaveGuard::Recovery> logRecovery) {
    if (!logRecovery) return logRecovery;
    if (logRecovery->outcome == SaveGuard::Outcome::Kept) {
        Log::Error(
            "KeyValueStore: a log file SQLite cannot read lay beside the save {}; it was moved to {} "
            "and the save itself is sound",
            file.string(), logRecovery->setAside.string());
    } else {
        Log::Error(
            "KeyValueStore: the log of the save {} is damaged ({}); it was copied to {} "
            "and the changes after the damage are lost",
            file.string(), logRecovery->problem, logRecovery->setAside.string());
    }
    return logRecovery;
}

// The check's connection never checkpoints on close, so it leaves an empty log and a
// shared-memory file behind; those it made go again, and a refused launch leaves nothing new.
class MadeLogFiles {
public:
    explicit MadeLogFiles(const fs::path& file)
        : wal_(WithSuffix(file, "-wal")),
          shm_(WithSuffix(file, "-shm")),
          hadWal_(fs::exists(wal_)),
          hadShm_(fs::exists(shm_)) {}
    ~MadeLogFiles() {
        std::error_code ignored;
        if (!hadWal_ && fs::exists(wal_, ignored) && fs::file_size(wal_, ignored) == 0) fs::remove(wal_, ignored);
        if (!hadShm_) fs::remove(shm_, ignored);
    }
    MadeLogFiles(const MadeLogFiles&) = delete;
    MadeLogFiles& operator=(const MadeLogFiles&) = delete;

private:
    fs::path wal_;
    fs::path shm_;
    bool hadWal_;
    bool hadShm_;
};

// Only a sound save that holds a game gets here, so the backup never gives way to less.
void BackUp(sqlite3* sound, const fs::path& file) { CopyDatabase(sound, SaveGuard::BackupOf(file), file); }

}  // namespace

fs::path SaveGuard::BackupOf(const fs::path& file) { return WithSuffix(file, ".bak"); }

void SaveGuard::MakePrivateFile(const fs::path& file) { CreatePrivateFile(file, file); }

std::optional<SaveGuard::Recovery> SaveGuard::Prepare(const fs::path& file, int newestLayout) {
    RefuseWhatCannotBeOpened(file);
    const fs::path aside = DamagedName(file);
    const bool hadSave = fs::exists(file);
    if (!hadSave) {
        if (!HoldsData(WithSuffix(file, "-wal"))) return RestoreMissing(file);
        SetLogFilesAside(file, aside);
        return Recover(file, aside, "a log file without its save");
    }
    std::optional<Recovery> logRecovery = GuardLog(file, aside);
    const MadeLogFiles madeByCheck(file);
    std::string problem;
    Connection db = OpenSound(file, OnClose::KeepLog, problem, file);
    if (!db) return Recover(file, aside, std::move(problem));
    RefuseUnwritable(db.get(), file);
    RefuseWhatIsNotOurs(db.get(), file, newestLayout);
    if (!HoldsAGame(db.get())) {
        db.reset();
        if (std::optional<fs::path> staged = StageBackup(file, Needed::AGame)) {
            return Replace(file, aside, staged, "it holds no game");
        }
        return Reported(file, std::move(logRecovery));
    }
    BackUp(db.get(), file);
    return Reported(file, std::move(logRecovery));
}

}  // namespace platform
