#include "platform/SaveGuard.h"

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
#include <fstream>
#include <memory>

#include "platform/Log.h"
#include "platform/StoreError.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The two magic numbers of a write-ahead log header and its only format version.
constexpr uint32_t kWalMagicLittleEndian = 0x377f0682;
constexpr uint32_t kWalMagicBigEndian = 0x377f0683;
constexpr uint32_t kWalFormatVersion = 3007000;
constexpr size_t kWalHeaderBytes = 32;

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) { return fs::path(file.string() + std::string(suffix)); }

uint32_t BigEndianWord(const std::array<unsigned char, kWalHeaderBytes>& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

bool HoldsData(const fs::path& wal) {
    std::error_code error;
    const auto size = fs::file_size(wal, error);
    return !error && size > 0;
}

// SQLite would silently write over a log whose header it cannot read.
bool HasUnreadableHeader(const fs::path& wal) {
    std::array<unsigned char, kWalHeaderBytes> header{};
    std::ifstream in(wal, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return true;
    const uint32_t magic = BigEndianWord(header, 0);
    const bool knownMagic = magic == kWalMagicLittleEndian || magic == kWalMagicBigEndian;
    return !knownMagic || BigEndianWord(header, 4) != kWalFormatVersion;
}

// The save's own check never checkpoints on close: that would fold its log into a damaged
// file and delete the log, before either is set aside.
enum class OnClose { Checkpoint, KeepLog };

Connection OpenForCheck(const fs::path& file, OnClose onClose, std::string& problem) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return nullptr;
    }
    if (onClose == OnClose::KeepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return connection;
}

// Empty when `db` passes SQLite's structural check, else what the check said first.
std::string QuickCheckProblem(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    std::string problem;
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) {
        problem = sqlite3_errmsg(db);
    } else if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
               text == nullptr || std::strcmp(text, "ok") != 0) {
        problem = text ? text : "quick_check gave no answer";
    }
    sqlite3_finalize(statement);
    return problem;
}

// A checked connection to `file`, or none with `problem` saying why it is not sound.
Connection OpenSound(const fs::path& file, OnClose onClose, std::string& problem) {
    Connection db = OpenForCheck(file, onClose, problem);
    if (db) problem = QuickCheckProblem(db.get());
    if (!problem.empty()) return nullptr;
    return db;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Copies the database behind `source` to `to` through a temporary file, so that `to` is
// either the old copy or the whole new one, whenever the process dies.
void CopyDatabase(sqlite3* source, const fs::path& to) {
    const fs::path temporary = WithSuffix(to, ".tmp");
    fs::remove(temporary);
    fs::remove(WithSuffix(temporary, "-journal"));
    SaveGuard::MakePrivateFile(temporary);
    sqlite3* raw = nullptr;
    sqlite3_open_v2(temporary.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection target(raw);
    sqlite3_backup* backup = target ? sqlite3_backup_init(raw, "main", source, "main") : nullptr;
    if (backup != nullptr) {
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    if (!target || sqlite3_errcode(raw) != SQLITE_OK) {
        const std::string why = target ? sqlite3_errmsg(raw) : "cannot open it";
        throw StoreError("KeyValueStore: cannot copy the save to " + temporary.string() + ": " + why);
    }
    target.reset();
    fs::rename(temporary, to);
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

// A sound backup copied beside the save, ready to take its place; none without one.
std::optional<fs::path> StageBackup(const fs::path& file) {
    const fs::path backup = SaveGuard::BackupOf(file);
    if (!fs::exists(backup)) return std::nullopt;
    std::string problem;
    Connection db = OpenSound(backup, OnClose::Checkpoint, problem);
    if (!db) {
        Log::Warning("KeyValueStore: the backup " + backup.string() + " is damaged too (" + problem + ")");
        return std::nullopt;
    }
    const fs::path staged = WithSuffix(file, ".restore");
    CopyDatabase(db.get(), staged);
    return staged;
}

SaveGuard::Recovery Recover(const fs::path& file, const fs::path& aside, std::string problem) {
    const std::optional<fs::path> staged = StageBackup(file);
    ReplaceDamaged(file, aside, staged ? &*staged : nullptr);
    const bool restored = staged.has_value();
    Log::Error("KeyValueStore: the save " + file.string() + " is damaged (" + problem + "); it was moved to " +
               aside.string() +
               (restored ? " and the last good backup " + SaveGuard::BackupOf(file).string() + " was restored"
                         : " and, with no sound backup, a new game starts"));
    return {restored ? SaveGuard::Outcome::Restored : SaveGuard::Outcome::StartedFresh, std::move(problem), aside};
}

// A backup that cannot be written (a full disk) costs the next repair, not this game.
void BackUp(sqlite3* sound, const fs::path& file) {
    try {
        CopyDatabase(sound, SaveGuard::BackupOf(file));
    } catch (const std::exception& e) {
        Log::Error("KeyValueStore: the save " + file.string() + " was not backed up: " + e.what());
    }
}

}  // namespace

fs::path SaveGuard::BackupOf(const fs::path& file) { return WithSuffix(file, ".bak"); }

void SaveGuard::MakePrivateFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw StoreError("KeyValueStore: cannot create " + file.string() + ": " + std::strerror(errno));
    }
    ::fchmod(fd, 0600);
    ::close(fd);
}

std::optional<SaveGuard::Recovery> SaveGuard::Prepare(const fs::path& file) {
    const fs::path wal = WithSuffix(file, "-wal");
    // An empty log is normal; one with data belongs to a save, and to one SQLite can read.
    const bool strayLog = HoldsData(wal) && (!fs::exists(file) || HasUnreadableHeader(wal));
    if (!fs::exists(file) && !strayLog) return std::nullopt;
    const fs::path aside = DamagedName(file);
    if (strayLog) {
        SetLogFilesAside(file, aside);
        if (!fs::exists(file)) return Recover(file, aside, "a log file without its save");
    }
    std::string problem;
    Connection db = OpenSound(file, OnClose::KeepLog, problem);
    if (!db) return Recover(file, aside, std::move(problem));
    BackUp(db.get(), file);
    if (!strayLog) return std::nullopt;
    Log::Error("KeyValueStore: a log file SQLite cannot read lay beside the save " + file.string() +
               "; it was moved to " + WithSuffix(aside, "-wal").string() + " and the save itself is sound");
    return Recovery{Outcome::Kept, "a log file SQLite cannot read", WithSuffix(aside, "-wal")};
}

}  // namespace platform
