#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The save file could not be opened or set up; what() names the file.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Persistent store of 32-bit integers and strings by key, on SQLite. Every write is its
// own committed transaction, so a write that returned survives a killed process.
class KeyValueStore {
public:
    // Opens or creates the file, making a missing parent folder (mode 0700); throws StoreError.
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
    bool HasKey(std::string_view key) const;

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    void Write(sqlite3_stmt* statement, std::string_view key);

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, DatabaseCloser> db_;
    Statement select_;
    Statement upsertInt_;
    Statement upsertText_;
};

}  // namespace platform
