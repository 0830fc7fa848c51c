/*
 * Tests the key-value store against a real SQLite file: what it keeps across reopening and a
 * killed process, how it treats values of the wrong type or size, and what it does when it cannot
 * write or open. The fixture gives each test its own path and an empty log, and tests read
 * warnings back through Log::Contains. Where the store's own calls cannot produce a situation,
 * such as an oversized integer or a held lock, SideConnection works on the same file with raw SQL.
 * Failed writes are logged, while a failed open throws StoreError.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::Log;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests from sharing a save file, even when several
        // processes run at once.
        dir_ = fs::temp_directory_path() / ("rex-kv-" + std::to_string(::getpid()) + "-" + info->name());
        // The folder is removed but not made again. The store has to create it, which the test of
        // folder permissions depends on.
        fs::remove_all(dir_);
        file_ = dir_ / "save.db";
        // Drops messages from earlier tests, which would otherwise satisfy or break the
        // Log::Contains checks.
        Log::Clear();
    }
    void TearDown() override {
        // Some tests turn the echo off for warnings they expect, so it is put back here even when
        // a test ends early on an ASSERT.
        Log::SetEcho(true);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    fs::path file_;
};

// Runs raw SQL on the save file through a connection of its own.
class SideConnection {
public:
    explicit SideConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~SideConnection() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;

    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    std::string JournalMode() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &statement, nullptr);
        sqlite3_step(statement);
        // SQLite owns the column text and frees it on finalize, so it is copied into the string
        // first.
        std::string mode(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return mode;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

TEST_F(KeyValueStoreTest, ValuesComeBackExactlyAfterReopening) {
    // Covers both ends of the int range, and a key with SQL in it that would damage the table if
    // keys were pasted into statements.
    const std::pair<std::string, int> ints[] = {
        {"Coin", 0}, {"NowLevel", INT_MAX}, {"Low", INT_MIN}, {"x'); DROP TABLE kv; --", -1},
    };
    const std::pair<std::string, std::string> texts[] = {
        {"PlayerItemDataName12", "Raptor"}, {"Empty", ""}, {"Chinese", "胜利"},
        {"Quote", "it's \"x\"'); DELETE FROM kv; --"}, {"WithNul", std::string("a\0b", 3)},
    };
    {
        KeyValueStore store(file_);
        // Writes 7 first so that the next loop overwrites existing rows instead of inserting new
        // ones.
        for (const auto& [key, value] : ints) store.SetInt(key, 7);
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        for (const auto& [key, value] : texts) store.SetString(key, value);
    }
    const KeyValueStore store(file_);
    // 42 is none of the stored values, so a lost row cannot pass by returning the default.
    for (const auto& [key, value] : ints) EXPECT_EQ(store.GetInt(key, 42), value) << key;
    for (const auto& [key, value] : texts) EXPECT_EQ(store.GetString(key, "default"), value) << key;
    EXPECT_EQ(store.GetInt("Absent", 42), 42);
    EXPECT_EQ(store.GetString("Absent", "d"), "d");
    EXPECT_EQ(store.GetString("Absent", std::nullopt), std::nullopt);
    EXPECT_FALSE(store.HasKey("Absent"));
    EXPECT_TRUE(store.HasKey("Empty"));
    // Neither absent keys nor the odd keys and texts above may cause a warning.
    EXPECT_FALSE(Log::Contains("KeyValueStore"));
}

TEST_F(KeyValueStoreTest, NoValueIsAStoredValueDistinctFromEmptyAndAbsent) {
    KeyValueStore store(file_);
    store.SetString("Name", "Rex");
    store.SetString("Name", std::nullopt);
    EXPECT_TRUE(store.HasKey("Name"));
    // The default differs from the expected result, which proves that the stored "no value" is
    // returned and not mistaken for a missing key.
    EXPECT_EQ(store.GetString("Name", "default"), std::nullopt);
    store.SetString("Name", "");
    EXPECT_EQ(store.GetString("Name", std::nullopt), "");
}

TEST_F(KeyValueStoreTest, ReadingTheOtherTypeGivesTheDefaultWithAWarning) {
    Log::SetEcho(false);
    KeyValueStore store(file_);
    store.SetInt("Number", 5);
    store.SetString("Text", "5");
    store.SetString("Nothing", std::nullopt);

    EXPECT_EQ(store.GetString("Number", "d"), "d");
    EXPECT_TRUE(Log::Contains("key 'Number'"));
    // The text "5" is not converted to a number; the type it was stored with decides.
    EXPECT_EQ(store.GetInt("Text", -3), -3);
    EXPECT_TRUE(Log::Contains("key 'Text'"));
    EXPECT_EQ(store.GetInt("Nothing", -4), -4);
    EXPECT_TRUE(Log::Contains("key 'Nothing'"));

    // A write of the other type replaces the value and its type.
    store.SetString("Number", "five");
    EXPECT_EQ(store.GetString("Number", "d"), "five");
    store.SetInt("Text", 9);
    EXPECT_EQ(store.GetInt("Text", 0), 9);
}

TEST_F(KeyValueStoreTest, AnIntegerTooWideForThirtyTwoBitsReadsAsTheDefault) {
    Log::SetEcho(false);
    { KeyValueStore store(file_); }
    // Opening and closing a store first creates the kv table. 4294967296 is 2 to the power 32,
    // which cut to 32 bits would read as 0, so getting 11 shows that the range is checked.
    SideConnection(file_).Exec("INSERT INTO kv(key, int_value) VALUES('Coin', 4294967296)");
    const KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("Coin", 11), 11);
    EXPECT_TRUE(Log::Contains("key 'Coin'"));
}

TEST_F(KeyValueStoreTest, WritesSurviveTheProcessBeingKilledRightAfter) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        KeyValueStore store(file_);
        store.SetInt("Coin", 1234);
        store.SetString("PlayerItemDataName3", "Rookie");
        store.SetString("PlayerItemDataName4", std::nullopt);
        // SIGKILL cannot be handled, so the store's destructor never runs and the writes must
        // already have reached the file. It also keeps the child from going on into the parent's
        // half of the test.
        std::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the child got as far as its own kill and did not end earlier through an error.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("Coin", 0), 1234);
    EXPECT_EQ(store.GetString("PlayerItemDataName3", std::nullopt), "Rookie");
    EXPECT_TRUE(store.HasKey("PlayerItemDataName4"));
}

TEST_F(KeyValueStoreTest, AWriteThatFailsLogsKeyAndFileAndKeepsTheOldValue) {
    Log::SetEcho(false);
    KeyValueStore store(file_);
    store.SetInt("Coin", 10);
    SideConnection other(file_);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the store's writes fail while its
    // reads still work.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);

    store.SetInt("Coin", 20);
    store.SetString("Name", "Rex");
    EXPECT_TRUE(Log::Contains("cannot write key 'Coin' to " + file_.string()));
    EXPECT_TRUE(Log::Contains("cannot write key 'Name'"));
    EXPECT_EQ(store.GetInt("Coin", 0), 10);

    other.Exec("ROLLBACK");
    // Once the lock is released, the same store object writes again without being reopened.
    store.SetInt("Coin", 30);
    EXPECT_EQ(store.GetInt("Coin", 0), 30);
}

TEST_F(KeyValueStoreTest, MakesMissingFoldersOwnerOnlyAndUsesWriteAheadLogging) {
    const fs::path nested = dir_ / "a" / "b" / "save.db";
    { KeyValueStore store(nested); }
    for (const fs::path& folder : {dir_, dir_ / "a", dir_ / "a" / "b"}) {
        // The mask leaves the nine permission bits, which must equal 0700: full access for the
        // owner, none for group or others.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    }
    // Write-ahead mode is recorded in the database file, so a new connection sees it after the
    // store has closed.
    EXPECT_EQ(SideConnection(nested).JournalMode(), "wal");
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeOpenedThrowsNamingIt) {
    fs::create_directories(dir_);
    const fs::path regularFile = dir_ / "plain";
    std::ofstream(regularFile) << "not a folder";
    const fs::path garbage = dir_ / "garbage.db";
    std::ofstream(garbage) << std::string(4096, 'x');
    // Three ways to fail: the path is a folder, its parent is a regular file, or the file exists
    // but is not a database.
    const fs::path cases[] = {dir_, regularFile / "save.db", garbage};
    for (const fs::path& file : cases) {
        try {
            KeyValueStore store(file);
            ADD_FAILURE() << "opened " << file;
        } catch (const platform::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}
