/*
 * Simulates game launches on a key-value save, damages the file between them and checks what the
 * next launch reports, plays and keeps. Constructing a KeyValueStore on the save path stands for
 * one launch, so the order of constructions, writes and damage is what each test is about. The
 * free helpers read and write whole files, fill a save and leave an SQLite log beside it, while
 * the fixture supplies a directory of its own and quiets the log echo. Results are read from
 * LaunchRecovery, from the backup, from the files set aside and from the collected log lines.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SaveGuard.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::Log;
using platform::SaveGuard;

// The page cases below damage bytes 4096 to 8191, the second page. The first page, with SQLite's
// file header, stays intact, so the file still looks like a database when it is opened.
constexpr size_t kPageBytes = 4096;

// A missing file reads as an empty string, because a stream that did not open is at its end at
// once. The damage test relies on this when a case has no log.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path WithSuffix(const fs::path& file, const char* suffix) { return file.string() + suffix; }

// Many keys, so that the table spans several pages and a page can be damaged on its own.
void FillSave(KeyValueStore& store, int coins) {
    // The batch lasts until the function returns, so the 301 writes fall inside it. The 300 values
    // of 40 characters alone take 12,000 bytes, which do not fit in two pages of 4096.
    const KeyValueStore::Batch quickly(store);
    store.SetInt("Coin", coins);
    for (int i = 0; i < 300; ++i) store.SetString("Filler" + std::to_string(i), std::string(40, 'f'));
}

// Commits a write through a connection that leaves its log behind, as a killed game would.
void LeaveLogBehind(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Closing the last connection normally copies the log into the database and deletes it. With
    // this switch on, the -wal file survives sqlite3_close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "INSERT INTO kv(key, int_value) VALUES('Logged', 1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

class SaveGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run side by side from deleting
        // each other's files.
        dir_ = fs::temp_directory_path() / ("rex-guard-" + std::to_string(::getpid()) + "-" + info->name());
        // The directory is removed here but not created, so the first store of a test opens a path
        // whose parent does not exist yet.
        fs::remove_all(dir_);
        file_ = dir_ / "save.db";
        Log::Clear();
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::SetEcho(true);
        fs::remove_all(dir_);
    }

    // A save of 1 coin from the first launch, backed up at the second, which leaves 2 coins.
    void PlayTwoLaunches() {
        {
            // Each store is closed before the next step: this scope ends the first one, and the
            // temporary below dies at the end of its statement. No connection is left open when a
            // test damages the file.
            KeyValueStore first(file_);
            FillSave(first, 1);
        }
        KeyValueStore(file_).SetInt("Coin", 2);
    }

    fs::path dir_;
    fs::path file_;
};

// One kind of damage. apply edits the closed save in place, and coinsAfter tells which copy was
// played: 1 for the backup, 2 for the save itself.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    SaveGuard::Outcome outcome;
    int coinsAfter;
};

}  // namespace

TEST_F(SaveGuardTest, EachKindOfDamageIsSetAsideAndTheBackupOrTheSoundSaveIsPlayed) {
    // The truncated case adds 100 bytes to half the size to keep the cut off a page boundary: half
    // of a file of whole 4096-byte pages is a multiple of 2048, and 100 more is not.
    const Damage damages[] = {
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 + 100); },
         SaveGuard::Outcome::Restored, 1},
        {"zero-filled", [](const fs::path& f) { WriteAll(f, std::string(fs::file_size(f), '\0')); },
         SaveGuard::Outcome::Restored, 1},
        {"a flipped page",
         [](const fs::path& f) {
             // Inverts the bits of the second page and leaves the length as it was. FillSave has
             // to make the file at least 8192 bytes long for these indexes to exist.
             std::string bytes = ReadAll(f);
             for (size_t i = kPageBytes; i < 2 * kPageBytes; ++i) bytes[i] = static_cast<char>(~bytes[i]);
             WriteAll(f, bytes);
         },
         SaveGuard::Outcome::Restored, 1},
        {"not a database", [](const fs::path& f) { WriteAll(f, "Coin=99999\n"); }, SaveGuard::Outcome::Restored, 1},
        {"a damaged page with its log",
         [](const fs::path& f) {
             // The log comes first, because the insert needs a database that can still be read;
             // the page is damaged afterwards.
             LeaveLogBehind(f);
             std::string bytes = ReadAll(f);
             bytes.replace(kPageBytes, kPageBytes, std::string(kPageBytes, 'x'));
             WriteAll(f, bytes);
         },
         SaveGuard::Outcome::Restored, 1},
        {"a log without its save", [](const fs::path& f) { LeaveLogBehind(f), fs::remove(f); },
         SaveGuard::Outcome::Restored, 1},
        {"a stray log beside a sound save",
         [](const fs::path& f) { WriteAll(WithSuffix(f, "-wal"), std::string(5000, 'w')); }, SaveGuard::Outcome::Kept, 2},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir_);
        PlayTwoLaunches();
        damage.apply(file_);
        const bool hadSave = fs::exists(file_);
        // Both snapshots are taken before the store is opened, since opening it moves the damaged
        // files to another name.
        const std::string damagedBytes = hadSave ? ReadAll(file_) : "";
        const std::string logBytes = ReadAll(WithSuffix(file_, "-wal"));
        // Drops the lines of the two launches, so that the count of one below covers the damaged
        // launch alone.
        Log::Clear();

        KeyValueStore store(file_);
        // This has to be an assertion: the next line dereferences the result, so the test must
        // stop when there is none.
        ASSERT_TRUE(store.LaunchRecovery());
        const SaveGuard::Recovery& recovery = *store.LaunchRecovery();
        EXPECT_EQ(recovery.outcome, damage.outcome);
        EXPECT_FALSE(recovery.problem.empty());
        EXPECT_EQ(store.GetInt("Coin", -1), damage.coinsAfter);
        EXPECT_EQ(Log::Lines().size(), 1u) << "one message about the damage";
        EXPECT_TRUE(Log::Contains(recovery.setAside.string()));

        // Nothing of the damaged save is lost: the file and its log lie under the new name.
        EXPECT_NE(recovery.setAside.filename().string().find("save.db.damaged-"), std::string::npos);
        // Here the save was sound and just the log was moved, so setAside names the log and the
        // comparisons with the save's bytes do not apply.
        if (damage.outcome == SaveGuard::Outcome::Kept) {
            EXPECT_EQ(ReadAll(recovery.setAside), logBytes);
            continue;
        }
        if (hadSave) {
            EXPECT_EQ(ReadAll(recovery.setAside), damagedBytes);
        }
        if (!logBytes.empty()) {
            // SQLite looks for a log under the database's name plus -wal, so the suffix keeps the
            // pair together after the move.
            EXPECT_EQ(ReadAll(WithSuffix(recovery.setAside, "-wal")), logBytes);
        }
    }
}

TEST_F(SaveGuardTest, WithoutASoundBackupADamagedSaveStartsANewGame) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no backup", [this] { fs::remove(SaveGuard::BackupOf(file_)); }},
        {"a damaged backup", [this] { WriteAll(SaveGuard::BackupOf(file_), std::string(8192, '\0')); }},
    };
    for (const auto& [name, breakBackup] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(dir_);
        PlayTwoLaunches();
        // The backup is made by the second launch, so it can be broken only after PlayTwoLaunches
        // and must be broken before the store opens.
        breakBackup();
        WriteAll(file_, "garbage");

        KeyValueStore store(file_);
        ASSERT_TRUE(store.LaunchRecovery());
        EXPECT_EQ(store.LaunchRecovery()->outcome, SaveGuard::Outcome::StartedFresh);
        EXPECT_FALSE(store.HasKey("Coin"));
        EXPECT_EQ(ReadAll(store.LaunchRecovery()->setAside), "garbage");
        store.SetInt("Coin", 7);
        EXPECT_EQ(store.GetInt("Coin", 0), 7);
    }
}

// The backup is made on opening, before the launch writes, so it lags one launch behind: while
// launch 3 has stored 3, the backup holds 2. In launch 1 the save has no Coin yet, and the default
// 0 matches launch - 1.
TEST_F(SaveGuardTest, EachLaunchBacksUpTheSaveAsTheLastOneLeftIt) {
    EXPECT_FALSE(KeyValueStore(file_).LaunchRecovery());
    EXPECT_FALSE(fs::exists(SaveGuard::BackupOf(file_))) << "a new save has nothing to back up";
    for (int launch = 1; launch <= 3; ++launch) {
        KeyValueStore store(file_);
        EXPECT_FALSE(store.LaunchRecovery());
        store.SetInt("Coin", launch);
        EXPECT_EQ(KeyValueStore(SaveGuard::BackupOf(file_)).GetInt("Coin", 0), launch - 1) << "launch " << launch;
    }
    EXPECT_EQ(Log::Lines().size(), 0u);
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(SaveGuardTest, ADamagedSaveIsNeverOverwrittenByALaterDamage) {
    PlayTwoLaunches();
    WriteAll(file_, "first damage");
    // The path is copied out before the temporary store dies at the end of the statement. The
    // second damage then hits the save that this launch put in place, not the file set aside.
    const fs::path firstAside = KeyValueStore(file_).LaunchRecovery()->setAside;
    WriteAll(file_, "second damage");
    const fs::path secondAside = KeyValueStore(file_).LaunchRecovery()->setAside;
    EXPECT_NE(firstAside, secondAside);
    EXPECT_EQ(ReadAll(firstAside), "first damage");
    EXPECT_EQ(ReadAll(secondAside), "second damage");
}
