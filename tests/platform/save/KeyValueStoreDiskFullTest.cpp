/*
 * Checks what the store does when a save cannot be written, either because the test disk is full
 * or because another SQLite connection holds the write lock. The fixture gives each test its own
 * folder and empties the disk switch afterwards, since that switch is shared by the whole process.
 * Single writes and batches go into the store, and the values read back are then compared with the
 * failures handed to the handler, the log and the state of the lock.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/save/FailingDiskVfs.h"
#include "platform/save/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::Log;

class KeyValueStoreDiskFullTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("rex-kv-full-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        file_ = dir_ / "save.db";
        Log::Clear();
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body with the disk still full, and later tests in this
        // process would then be refused their writes.
        FailingDiskVfs::Free();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    fs::path file_;
    Log::Silence silence_;
};

// Whether another connection can take the write lock at once: no transaction was left open.
bool WriteLockIsFree(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // With no busy timeout set, BEGIN IMMEDIATE fails at once if another connection holds the
    // write lock, and sqlite3_exec stops there without running the ROLLBACK.
    const bool free = sqlite3_exec(db, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return free;
}

}  // namespace

TEST_F(KeyValueStoreDiskFullTest, AFailedSaveIsRolledBackReportedAndThePlayGoesOnOnceTheDiskHasRoom) {
    std::vector<KeyValueStore::WriteFailure> failures;
    {
        KeyValueStore store(file_);
        store.SetWriteFailureHandler([&](const KeyValueStore::WriteFailure& failure) {
            // The failure is recorded before the handler writes. If that write of -1 got through,
            // the reads of Coin below would show it.
            failures.push_back(failure);
            // A handler that writes is not called again for its own write.
            store.SetInt("Coin", -1);
        });
        store.SetInt("Coin", 10);
        store.SetString("PlayerItemDataName0", "Rookie");

        // The count runs from process start, so only the difference tells about this test.
        const int refusedBefore = FailingDiskVfs::RefusedWrites();
        FailingDiskVfs::Fill();
        {
            const KeyValueStore::Batch purchase(store);
            store.SetInt("Coin", 4);
            store.SetString("PlayerItemDataName0", "Raptor");
        }
        // The batch above reports one failure for its two writes, and this single write adds the
        // second.
        store.SetInt("Coin", 3);
        EXPECT_GT(FailingDiskVfs::RefusedWrites(), refusedBefore) << "the failures came from the disk";
        EXPECT_EQ(store.GetInt("Coin", 0), 10);
        EXPECT_EQ(store.GetString("PlayerItemDataName0", std::nullopt), "Rookie");
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_TRUE(failures[0].startsRun);
        EXPECT_FALSE(failures[1].startsRun) << "the second failure in a row belongs to the same run";
        EXPECT_EQ(failures[0].reason, "database or disk is full");
        EXPECT_TRUE(Log::Contains("cannot save a grouped write to " + file_.string()));
        EXPECT_TRUE(WriteLockIsFree(file_));

        FailingDiskVfs::Free();
        {
            const KeyValueStore::Batch purchase(store);
            store.SetInt("Coin", 4);
            store.SetString("PlayerItemDataName0", "Raptor");
        }
        EXPECT_EQ(failures.size(), 2u);
        FailingDiskVfs::Fill();
        store.SetInt("Coin", 1);
        ASSERT_EQ(failures.size(), 3u);
        EXPECT_TRUE(failures[2].startsRun) << "a save that worked ends the run of failures";
        FailingDiskVfs::Free();
    }
    // Coin is 4 from the batch saved while the disk had room; the later 1 was refused.
    const KeyValueStore reopened(file_);
    EXPECT_EQ(reopened.GetInt("Coin", 0), 4);
    EXPECT_EQ(reopened.GetString("PlayerItemDataName0", std::nullopt), "Raptor");
}

// Saved one by one, a kill in the middle would keep half of the change.
TEST_F(KeyValueStoreDiskFullTest, ABatchThatCannotStartSavesNoneOfItsWrites) {
    KeyValueStore store(file_);
    int failures = 0;
    store.SetWriteFailureHandler([&](const KeyValueStore::WriteFailure&) { ++failures; });
    store.SetInt("Coin", 10);
    sqlite3* other = nullptr;
    sqlite3_open(file_.c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        const KeyValueStore::Batch purchase(store);
        // The lock goes away once the batch has failed to start, so the disk would now accept
        // single writes. Reading 10 below shows that the store itself holds them back.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        store.SetInt("Coin", 4);
        store.SetString("PlayerItemDataName0", "Rookie");
        EXPECT_EQ(store.GetInt("Coin", 0), 10) << "a write of the batch was saved on its own";
    }
    sqlite3_close(other);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(Log::Contains("cannot start a grouped write in " + file_.string()));
    EXPECT_FALSE(store.HasKey("PlayerItemDataName0"));
    // Once the failed batch has ended, ordinary writes are saved again.
    store.SetInt("Coin", 5);
    EXPECT_EQ(store.GetInt("Coin", 0), 5);
}
