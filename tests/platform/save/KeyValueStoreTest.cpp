/*
 * Checks the store's contract on real files: which values come back, what is refused, and what
 * survives a kill. Most checks write through one store, close it and read through a new one, so
 * that the answer comes from the file. A raw SQLite connection prepares states the store would not
 * write itself, holds the write lock or inspects the file, and a forked child stands in for a game
 * killed in mid-play. A file admits one store at a time, which is why many stores live in a block
 * or a single statement.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Log.h"
#include "platform/save/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::Log;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep tests that run in parallel out of each other's folders.
        dir_ = fs::temp_directory_path() / ("rex-kv-" + std::to_string(::getpid()) + "-" + info->name());
        // Process ids are reused, so a run that was cut short may have left a folder of this very
        // name.
        fs::remove_all(dir_);
        file_ = dir_ / "save.db";
        Log::Clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path file_;
};

// Runs raw SQL on the save file through a connection of its own.
class SideConnection {
public:
    // SQLite creates a missing file but not a missing folder, so the folder must exist before
    // this. The result is not checked here; a failed open shows in the calls that follow.
    explicit SideConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~SideConnection() { sqlite3_close(db_); }
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;

    // Returns SQLITE_OK only if every statement in the text ran; the first one that fails ends the
    // run and gives the code.
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    int UserVersion() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &statement, nullptr);
        sqlite3_step(statement);
        const int version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }
    std::string JournalMode() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &statement, nullptr);
        sqlite3_step(statement);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // first.
        std::string mode(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return mode;
    }

private:
    sqlite3* db_ = nullptr;
};

// Runs `writes` on the store in a child process killed right after them.
void KilledAfter(const fs::path& file, const std::function<void(KeyValueStore&)>& writes) {
    // The store is opened in the child only, after the fork, because an SQLite connection must not
    // be carried across one.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        KeyValueStore store(file);
        writes(store);
        // SIGKILL cannot be caught, so the store's destructor never runs and nothing is tidied up
        // on closing. What the parent finds was saved by the writes themselves.
        std::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Only the kill counts as success, so a child that ended earlier in another way is noticed. A
    // fatal assertion returns from this helper alone; the calling test goes on to its own checks.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

TEST_F(KeyValueStoreTest, ValuesComeBackExactlyAfterReopening) {
    // The key with a quote and the "Quote" text below would change the SQL if they were pasted
    // into it, and the limits of int show that no value is reserved.
    const std::pair<std::string, int> ints[] = {
        {"Coin", 0},
        {"NowLevel", INT_MAX},
        {"Low", INT_MIN},
        {"x'); DROP TABLE kv; --", -1},
    };
    const std::pair<std::string, std::string> texts[] = {
        {"PlayerItemDataName12", "Raptor"},
        {"Empty", ""},
        {"Chinese", "胜利"},
        {"Quote", "it's \"x\"'); DELETE FROM kv; --"},
        {"WithNul", std::string("a\0b", 3)},
    };
    {
        KeyValueStore store(file_);
        // Each integer key is written twice, so the real value has to replace an existing row.
        // None of the real values is 7, so a lost second write shows.
        for (const auto& [key, value] : ints) store.SetInt(key, 7);
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        for (const auto& [key, value] : texts) store.SetString(key, value);
    }
    const KeyValueStore store(file_);
    // The default 42 is not among the stored values, so a missing key cannot pass for a stored
    // one.
    for (const auto& [key, value] : ints) EXPECT_EQ(store.GetInt(key, 42), value) << key;
    for (const auto& [key, value] : texts) EXPECT_EQ(store.GetString(key, "default"), value) << key;
    EXPECT_EQ(store.GetInt("Absent", 42), 42);
    EXPECT_EQ(store.GetString("Absent", "d"), "d");
    EXPECT_EQ(store.GetString("Absent", std::nullopt), std::nullopt);
    EXPECT_FALSE(store.HasKey("Absent"));
    EXPECT_TRUE(store.HasKey("Empty"));
    EXPECT_FALSE(Log::Contains("KeyValueStore"));
}

TEST_F(KeyValueStoreTest, NoValueIsAStoredValueDistinctFromEmptyAndAbsent) {
    KeyValueStore store(file_);
    store.SetString("Name", "Rex");
    // Writing no value keeps the key: HasKey stays true, and the read gives nullopt instead of the
    // default.
    store.SetString("Name", std::nullopt);
    EXPECT_TRUE(store.HasKey("Name"));
    EXPECT_EQ(store.GetString("Name", "default"), std::nullopt);
    store.SetString("Name", "");
    EXPECT_EQ(store.GetString("Name", std::nullopt), "");
}

TEST_F(KeyValueStoreTest, ReadingTheOtherTypeGivesTheDefaultWithAWarning) {
    const Log::Silence silence;
    KeyValueStore store(file_);
    store.SetInt("Number", 5);
    store.SetString("Text", "5");
    store.SetString("Nothing", std::nullopt);

    // The type is the one last written: the text "5" is not turned into the number 5, nor the
    // number into text.
    EXPECT_EQ(store.GetString("Number", "d"), "d");
    EXPECT_TRUE(Log::Contains("key 'Number'"));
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
    const Log::Silence silence;
    { KeyValueStore store(file_); }
    // 4294967296 is 2 to the power of 32, whose low 32 bits are all zero. Cutting it down to an
    // int would give 0, which the default of 11 tells apart.
    SideConnection(file_).Exec("INSERT INTO kv(key, int_value) VALUES('Coin', 4294967296)");
    const KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("Coin", 11), 11);
    EXPECT_TRUE(Log::Contains("key 'Coin'"));
}

TEST_F(KeyValueStoreTest, WritesSurviveTheProcessBeingKilledRightAfter) {
    KilledAfter(file_, [](KeyValueStore& store) {
        store.SetInt("Coin", 1234);
        store.SetString("PlayerItemDataName3", "Rookie");
        store.SetString("PlayerItemDataName4", std::nullopt);
    });

    const KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("Coin", 0), 1234);
    EXPECT_EQ(store.GetString("PlayerItemDataName3", std::nullopt), "Rookie");
    EXPECT_TRUE(store.HasKey("PlayerItemDataName4"));
}

TEST_F(KeyValueStoreTest, AWriteThatFailsLogsKeyAndFileAndKeepsTheOldValue) {
    const Log::Silence silence;
    KeyValueStore store(file_);
    store.SetInt("Coin", 10);
    SideConnection other(file_);
    // In write-ahead mode a held write lock stops other writers but not readers, so the store can
    // still read the old 10 while its writes fail.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);

    store.SetInt("Coin", 20);
    store.SetString("Name", "Rex");
    EXPECT_TRUE(Log::Contains("cannot write key 'Coin' to " + file_.string()));
    EXPECT_TRUE(Log::Contains("cannot write key 'Name'"));
    EXPECT_EQ(store.GetInt("Coin", 0), 10);

    other.Exec("ROLLBACK");
    store.SetInt("Coin", 30);
    EXPECT_EQ(store.GetInt("Coin", 0), 30);
}

TEST_F(KeyValueStoreTest, MakesMissingFoldersAndFilesOwnerOnlyAndUsesWriteAheadLogging) {
    const fs::path nested = dir_ / "a" / "b" / "save.db";
    // This store closes at the end of the statement and leaves a save with a key in it, so the
    // next open has something to back up into the .bak file checked below.
    KeyValueStore(nested).SetInt("Coin", 0);
    {
        KeyValueStore store(nested);
        store.SetInt("Coin", 1);
        // The -wal and -shm files normally vanish when the last connection closes, so the modes
        // are checked while the store is open.
        const fs::path files[] = {nested, nested.string() + "-wal", nested.string() + "-shm", nested.string() + ".bak"};
        for (const fs::path& file : files) {
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
                << file;
        }
    }
    for (const fs::path& folder : {dir_, dir_ / "a", dir_ / "a" / "b"}) {
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    }
    // Write-ahead mode is recorded in the database file itself, so a fresh connection reports it
    // too.
    EXPECT_EQ(SideConnection(nested).JournalMode(), "wal");
}

TEST_F(KeyValueStoreTest, ASecondStoreOnTheSameFileIsRefusedUntilTheFirstCloses) {
    // Held by pointer so that it can be closed in the middle of the test.
    auto first = std::make_unique<KeyValueStore>(file_);
    first->SetInt("Coin", 5);
    try {
        KeyValueStore second(file_);
        ADD_FAILURE() << "a second store opened " << file_;
    } catch (const platform::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file_.string() + " is in use by another game"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(first->GetInt("Coin", 0), 5);
    // Deleting what older builds locked does not let a second game in: the folder is locked.
    fs::remove(file_.string() + ".lock");
    // The braces matter: with parentheses the statement would declare a variable named file_
    // instead of opening the file.
    EXPECT_THROW(KeyValueStore{file_}, platform::StoreError);
    first.reset();
    EXPECT_EQ(KeyValueStore(file_).GetInt("Coin", 0), 5);
}

TEST_F(KeyValueStoreTest, OlderLayoutsAreBroughtUpToDateKeepingTheirValues) {
    fs::create_directories(dir_);
    {
        // The layout of the files made before versions were kept.
        SideConnection old(file_);
        // This SQL sets no user_version, so the file reports SQLite's default of 0.
        old.Exec(
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
            " CHECK (int_value IS NULL OR text_value IS NULL)) WITHOUT ROWID;"
            "INSERT INTO kv VALUES('Coin', 321, NULL), ('PlayerItemDataName2', NULL, 'Rookie');");
    }
    { KeyValueStore store(file_); }
    EXPECT_EQ(SideConnection(file_).UserVersion(), KeyValueStore::kSchemaVersion);
    const KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("Coin", 0), 321);
    EXPECT_EQ(store.GetString("PlayerItemDataName2", std::nullopt), "Rookie");
}

TEST_F(KeyValueStoreTest, AFileOfANewerBuildIsRefusedAndLeftAsItWas) {
    { KeyValueStore(file_).SetInt("Coin", 9); }
    const int newer = KeyValueStore::kSchemaVersion + 1;
    SideConnection(file_).Exec(("PRAGMA user_version=" + std::to_string(newer)).c_str());
    try {
        KeyValueStore store(file_);
        ADD_FAILURE() << "opened a file of layout " << newer;
    } catch (const platform::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("newer build"), std::string::npos) << e.what();
    }
    // The refused open must not have rewritten the version to the one this build knows.
    EXPECT_EQ(SideConnection(file_).UserVersion(), newer);
}

TEST_F(KeyValueStoreTest, AnInMemoryStoreLeavesNoFileBehind) {
    // If the name were taken for a path, it would be relative and its files would appear in the
    // working directory.
    const fs::path before = fs::current_path();
    {
        KeyValueStore store{std::string(KeyValueStore::kInMemory)};
        store.SetInt("Coin", 3);
        EXPECT_EQ(store.GetInt("Coin", 0), 3);
        EXPECT_FALSE(store.LaunchRecovery());
        // The first store is still open and holds 3, so reading the default here shows that
        // in-memory stores share nothing.
        KeyValueStore other{std::string(KeyValueStore::kInMemory)};
        EXPECT_EQ(other.GetInt("Coin", 0), 0);
    }
    for (const char* name : {":memory:", ":memory:.lock", ":memory:.bak"}) EXPECT_FALSE(fs::exists(before / name));
}

TEST_F(KeyValueStoreTest, ABatchSavesItsWritesTogetherOrNotAtAll) {
    KilledAfter(file_, [](KeyValueStore& store) {
        store.SetInt("Coin", 10);
        {
            const KeyValueStore::Batch outer(store);
            store.SetInt("Coin", 20);
            // Both batches end at the closing brace, the inner one first, and 20 and "Rex" must be
            // saved by then.
            const KeyValueStore::Batch inner(store);
            store.SetString("Name", "Rex");
        }
        const KeyValueStore::Batch unfinished(store);
        store.SetInt("Coin", 30);
        store.SetString("Name", "Raptor");
        // The kill has to come from inside the lambda. Returning first would end the open batch
        // and save 30 and "Raptor" before the helper's own kill.
        std::raise(SIGKILL);
    });
    const KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("Coin", 0), 20);
    EXPECT_EQ(store.GetString("Name", std::nullopt), "Rex");
}

// A file that is not a database is a damaged save, set aside rather than refused.
TEST_F(KeyValueStoreTest, AFileThatCannotBeOpenedThrowsNamingIt) {
    fs::create_directories(dir_);
    const fs::path regularFile = dir_ / "plain";
    std::ofstream(regularFile) << "not a folder";
    // The first path is itself a folder; the second lies below a regular file, so its parent
    // folder can never be made.
    const fs::path cases[] = {dir_, regularFile / "save.db"};
    for (const fs::path& file : cases) {
        try {
            KeyValueStore store(file);
            ADD_FAILURE() << "opened " << file;
        } catch (const platform::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}
