#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/save/InstanceLock.h"
#include "platform/save/SaveGuard.h"
#include "platform/save/StoreError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Persistent store of 32-bit integers and strings by key, on SQLite. Every write outside a
// Batch is its own committed transaction, so a write that returned survives a killed process.
class KeyValueStore {
public:
    // The file name of a store that lives in memory only: no lock, no check, no backup.
    static constexpr std::string_view kInMemory = ":memory:";
    // The layout this build writes; older files are brought up to it when opened.
    static constexpr int kSchemaVersion = 1;

    // Writes made while a Batch lives commit together when the outermost Batch ends, so a
    // change made of several keys is saved whole or not at all. Once one of its writes fails,
    // the rest are not tried and the whole Batch is rolled back.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };

    // Opens or creates the file, making a missing parent folder (mode 0700) and the file
    // owner-only. Takes the one-game lock on its folder first, then checks the save, keeps its
    // backup and replaces it when damaged (SaveGuard). Throws StoreError, one sentence naming
    // the file, when anything else stands in the way: another game holds the save, a full
    // disk, permissions, another program's lock or database, a newer build's file.
    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The stored integer, or `defaultValue` when the key is absent or holds a string.
    int GetInt(std::string_view key, int defaultValue) const;
    void SetInt(std::string_view key, int value);
    // The stored string (none when stored as no value), or `defaultValue` when the key is
    // absent or holds an integer.
    std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultValue) const;
    void SetString(std::string_view key, std::optional<std::string> value);
    // The same without waiting for the disk: it survives a killed game but not a power cut,
    // which suits a value that can be fetched again. Inside a Batch it is saved as the Batch is.
    void SetStringUnsynced(std::string_view key, std::optional<std::string> value);
    bool HasKey(std::string_view key) const;
    // A save that failed (a full disk, an I/O error): nothing of it is in the store.
    struct WriteFailure {
        // SQLite's words, e.g. "database or disk is full".
        std::string reason;
        // The saves before this one had succeeded: a run of failures begins.
        bool startsRun = false;
    };
    // Called after a write outside a Batch, or an outermost Batch, failed and was rolled
    // back, so the caller can show what the store holds again. Not called again from inside.
    void SetWriteFailureHandler(std::function<void(const WriteFailure&)> handler);
    // How a commit waits for the disk, as SQLite numbers it (0 OFF, 1 NORMAL, 2 FULL, 3 EXTRA).
    int SynchronousLevel() const;
    // What was done at opening about a damaged save; none when it was sound.
    const std::optional<SaveGuard::Recovery>& LaunchRecovery() const { return recovery_; }

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    void Write(sqlite3_stmt* statement, std::string_view key);
    void OpenDatabase();
    void Migrate();
    void BeginBatch();
    void EndBatch();
    void RollBack();
    void Saved();
    void Failed(std::string_view what, const std::string& why);

    std::filesystem::path file_;
    std::optional<InstanceLock> lock_;
    std::optional<SaveGuard::Recovery> recovery_;
    int batchDepth_ = 0;
    // The open Batch's first failure, if any: what failed and SQLite's words for why.
    struct BatchFailure {
        std::string what;
        std::string why;
    };
    std::optional<BatchFailure> batchFailure_;
    // Whether the open Batch wrote anything.
    bool batchWrote_ = false;
    // The last save failed; no save has succeeded since.
    bool failing_ = false;
    bool reportingFailure_ = false;
    std::function<void(const WriteFailure&)> onWriteFailure_;
    std::unique_ptr<sqlite3, DatabaseCloser> db_;
    Statement select_;
    Statement upsertInt_;
    Statement upsertText_;
};

}  // namespace platform
