#include "platform/save/KeyValueStore.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/base/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/save/BrowserStorage.h"
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

// A lock held by another connection is waited for this long before the write gives up.
constexpr int kBusyTimeoutMs = 250;

// FULL syncs the log on every commit: a process kill loses nothing even with NORMAL, but a
// power cut right after a purchase would, and writes here are a few per player action.
constexpr const char* kSetupSql =
    "PRAGMA journal_mode=WAL;"
#ifdef __EMSCRIPTEN__
    // In the browser every commit copies the whole log to IndexedDB, and a log keeps the size
    // it once reached: at SQLite's 1000 pages a checkpoint it would be 4 MB copied per commit
    // after a few hundred commits; at 8, about 40 KB.
    "PRAGMA wal_autocheckpoint=8;"
#endif
    "PRAGMA synchronous=FULL;";

// Entry i brings a file from layout version i to i + 1, in one transaction with the new
// version number; a new layout is one more entry.
constexpr std::array<const char*, 1> kMigrations = {
    // Files of version 0 were made before versions were kept and already hold this table.
    "CREATE TABLE IF NOT EXISTS kv("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  int_value INTEGER,"
    "  text_value TEXT,"
    "  CHECK (int_value IS NULL OR text_value IS NULL)"
    ") WITHOUT ROWID;",
};
static_assert(kMigrations.size() == KeyValueStore::kSchemaVersion);

// An integer row has int_value set; a string row has it NULL, and text_value NULL means
// the string is stored as no value.
constexpr const char* kSelectSql = "SELECT int_value, text_value FROM kv WHERE key = ?1";
constexpr const char* kUpsertIntSql =
    "INSERT INTO kv(key, int_value, text_value) VALUES(?1, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL";
constexpr const char* kUpsertTextSql =
    "INSERT INTO kv(key, int_value, text_value) VALUES(?1, NULL, ?2) "
    "ON CONFLICT(key) DO UPDATE SET int_value = NULL, text_value = excluded.text_value";

enum class Stored { Absent, Integer, Text, NoValue, Failed };

// Makes every missing folder of `folder`, owner-only, since saves are the player's own.
void MakeFolder(const fs::path& folder) {
    if (folder.empty() || fs::exists(folder)) {
        return;
    }
    MakeFolder(folder.parent_path());
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
}

using Cause = StoreError::Cause;

[[noreturn]] void ThrowOpenError(const fs::path& file, Cause cause, std::string_view step, std::string_view reason) {
    throw StoreError::CannotOpen(file, cause, std::string(step) + ": " + std::string(reason));
}

int UserVersion(sqlite3* db, const fs::path& file) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK ||
        sqlite3_step(statement) != SQLITE_ROW) {
        const std::string why = sqlite3_errmsg(db);
        const Cause cause = StoreError::FromConnection(db);
        sqlite3_finalize(statement);
        ThrowOpenError(file, cause, "cannot read the layout version", why);
    }
    const int version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

void Upgrade(sqlite3* db, const fs::path& file, int from) {
    const std::string sql = std::string("BEGIN IMMEDIATE;") + kMigrations[static_cast<size_t>(from)] +
                            "PRAGMA user_version=" + std::to_string(from + 1) + ";COMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db);
        const Cause cause = StoreError::FromConnection(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        ThrowOpenError(
            file, cause,
            "cannot bring the layout from version " + std::to_string(from) + " to " + std::to_string(from + 1), why);
    }
}

std::optional<SaveGuard::Recovery> GuardSave(const fs::path& file) {
    try {
        return SaveGuard::Prepare(file, KeyValueStore::kSchemaVersion);
    } catch (const fs::filesystem_error& e) {
        ThrowOpenError(file, StoreError::FromErrno(e.code().value()), "cannot check or replace it", e.what());
    }
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql, const fs::path& file) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        ThrowOpenError(file, StoreError::FromConnection(db), "cannot prepare statement", sqlite3_errmsg(db));
    }
    return statement;
}

// Leaves a statement ready for its next use, whichever way the caller returns.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

// The bound text must outlive the step: callers clear bindings before they return.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), nullptr);
}

Stored Lookup(sqlite3_stmt* select, std::string_view key) {
    BindText(select, 1, key);
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_DONE) {
        return Stored::Absent;
    }
    if (rc != SQLITE_ROW) {
        return Stored::Failed;
    }
    if (sqlite3_column_type(select, 0) != SQLITE_NULL) {
        return Stored::Integer;
    }
    return sqlite3_column_type(select, 1) == SQLITE_NULL ? Stored::NoValue : Stored::Text;
}

std::string KeyText(std::string_view key) { return "key '" + std::string(key) + "'"; }

void LogReadFailure(sqlite3_stmt* select, std::string_view key, const fs::path& file) {
    Log::Error("KeyValueStore: cannot read {} from {}: {}", KeyText(key), file.string(),
               sqlite3_errmsg(sqlite3_db_handle(select)));
}

void LogWrongType(std::string_view key, const fs::path& file, std::string_view expected) {
    Log::Warning("KeyValueStore: {} in {} does not hold {}; the default is used", KeyText(key), file.string(),
                 expected);
}

}  // namespace

void KeyValueStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close(db); }

void KeyValueStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) { store_.BeginBatch(); }

KeyValueStore::Batch::~Batch() { store_.EndBatch(); }

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.native() != kInMemory) {
        try {
            MakeFolder(file_.parent_path());
        } catch (const fs::filesystem_error& e) {
            const int error = e.code().value();
            ThrowOpenError(file_,
                           error == EACCES || error == EROFS ? Cause::ReadOnlyFolder : StoreError::FromErrno(error),
                           "cannot make its folder " + e.path1().string(), e.code().message());
        }
        lock_.emplace(file_);
        recovery_ = GuardSave(file_);
        SaveGuard::MakePrivateFile(file_);
    }
    OpenDatabase();
    Migrate();
    select_.reset(Prepare(db_.get(), kSelectSql, file_));
    upsertInt_.reset(Prepare(db_.get(), kUpsertIntSql, file_));
    upsertText_.reset(Prepare(db_.get(), kUpsertTextSql, file_));
}

void KeyValueStore::OpenDatabase() {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) {
        ThrowOpenError(file_, db ? StoreError::FromConnection(db) : StoreError::FromSqlite(rc, 0), "cannot open it",
                       db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_exec(db, kSetupSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowOpenError(file_, StoreError::FromConnection(db), "cannot set it up", sqlite3_errmsg(db));
    }
}

// The save guard has refused a file of a newer build before it was opened here.
void KeyValueStore::Migrate() {
    for (int from = UserVersion(db_.get(), file_); from < kSchemaVersion; ++from) Upgrade(db_.get(), file_, from);
}

// A Batch that cannot start refuses its writes: saved one by one they would not be whole.
void KeyValueStore::BeginBatch() {
    if (batchDepth_++ > 0) return;
    batchFailure_.reset();
    batchWrote_ = false;
    if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        batchFailure_ = BatchFailure{"cannot start a grouped write in", sqlite3_errmsg(db_.get())};
    }
}

void KeyValueStore::EndBatch() {
    if (--batchDepth_ > 0) return;
    if (batchFailure_) {
        RollBack();
        const BatchFailure failure = *std::exchange(batchFailure_, std::nullopt);
        Failed(failure.what, failure.why);
        return;
    }
    if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_.get());
        RollBack();
        Failed("cannot save a grouped write to", why);
        return;
    }
    if (batchWrote_) Saved();
}

// SQLite may already have rolled back on its own after a full disk or an I/O error; a
// transaction left open would hold every later write of this game.
void KeyValueStore::RollBack() {
    if (sqlite3_get_autocommit(db_.get()) != 0) return;
    if (sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("KeyValueStore: cannot roll back a failed write in {}: {}", file_.string(),
                   sqlite3_errmsg(db_.get()));
    }
}

void KeyValueStore::Saved() {
    failing_ = false;
#ifdef __EMSCRIPTEN__
    // In the browser a commit lasts only once the folder reaches IndexedDB.
    if (file_ != kInMemory) BrowserStorage::Persist();
#endif
}

void KeyValueStore::Failed(std::string_view what, const std::string& why) {
    Log::Error("KeyValueStore: {} {}: {}; nothing of it was saved", what, file_.string(), why);
    const WriteFailure failure{why, !std::exchange(failing_, true)};
    if (!onWriteFailure_ || reportingFailure_) return;
    reportingFailure_ = true;
    onWriteFailure_(failure);
    reportingFailure_ = false;
}

void KeyValueStore::SetWriteFailureHandler(std::function<void(const WriteFailure&)> handler) {
    onWriteFailure_ = std::move(handler);
}

// Statements must be finalised before the connection closes; members die in reverse order.
KeyValueStore::~KeyValueStore() = default;

int KeyValueStore::SynchronousLevel() const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "PRAGMA synchronous", -1, &raw, nullptr) != SQLITE_OK) return -1;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    return sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int(raw, 0) : -1;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    sqlite3_stmt* select = select_.get();
    ResetOnExit reset(select);
    switch (Lookup(select, key)) {
        case Stored::Absent: return defaultValue;
        case Stored::Failed: LogReadFailure(select, key, file_); return defaultValue;
        case Stored::Text:
        case Stored::NoValue: LogWrongType(key, file_, "an integer"); return defaultValue;
        case Stored::Integer: break;
    }
    const int64_t value = sqlite3_column_int64(select, 0);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        LogWrongType(key, file_, "a 32-bit integer");
        return defaultValue;
    }
    return static_cast<int>(value);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    sqlite3_stmt* upsert = upsertInt_.get();
    BindText(upsert, 1, key);
    sqlite3_bind_int(upsert, 2, value);
    Write(upsert, key);
}

std::optional<std::string> KeyValueStore::GetString(std::string_view key,
                                                    std::optional<std::string> defaultValue) const {
    sqlite3_stmt* select = select_.get();
    ResetOnExit reset(select);
    switch (Lookup(select, key)) {
        case Stored::Absent: return defaultValue;
        case Stored::Failed: LogReadFailure(select, key, file_); return defaultValue;
        case Stored::Integer: LogWrongType(key, file_, "a string"); return defaultValue;
        case Stored::NoValue: return std::nullopt;
        case Stored::Text: break;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 1)));
}

void KeyValueStore::SetString(std::string_view key, std::optional<std::string> value) {
    sqlite3_stmt* upsert = upsertText_.get();
    BindText(upsert, 1, key);
    if (value) {
        BindText(upsert, 2, *value);
    } else {
        sqlite3_bind_null(upsert, 2);
    }
    Write(upsert, key);
}

// A log commit under NORMAL is written but not synced; the next synced commit syncs it too.
void KeyValueStore::SetStringUnsynced(std::string_view key, std::optional<std::string> value) {
    const bool ownCommit = batchDepth_ == 0;
    if (ownCommit) sqlite3_exec(db_.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    SetString(key, std::move(value));
    if (ownCommit) sqlite3_exec(db_.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    sqlite3_stmt* select = select_.get();
    ResetOnExit reset(select);
    const Stored stored = Lookup(select, key);
    if (stored == Stored::Failed) {
        LogReadFailure(select, key, file_);
    }
    return stored != Stored::Absent && stored != Stored::Failed;
}

// One statement in autocommit mode is one committed transaction; inside a Batch it waits
// for the Batch's commit. After a failure SQLite may have rolled the Batch back already, so
// a later write of it would be saved on its own: it is not tried.
void KeyValueStore::Write(sqlite3_stmt* statement, std::string_view key) {
    ResetOnExit reset(statement);
    if (batchDepth_ > 0 && batchFailure_) return;
    if (sqlite3_step(statement) != SQLITE_DONE) {
        const std::string what = "cannot write " + KeyText(key) + " to";
        if (batchDepth_ > 0) {
            batchFailure_ = BatchFailure{what, sqlite3_errmsg(db_.get())};
        } else {
            Failed(what, sqlite3_errmsg(db_.get()));
        }
        return;
    }
    if (batchDepth_ > 0) {
        batchWrote_ = true;
    } else {
        Saved();
    }
}

}  // namespace platform
