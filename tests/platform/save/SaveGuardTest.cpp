/*
 * Checks what a launch does with the save it finds: play it, replay its log, set a damaged part
 * aside and fall back on the backup, or stop with one sentence. Nearly every case starts from the
 * same two launches, which leave 2 coins in the save and 1 in the backup, so the number of coins
 * read afterwards tells which copy was used. The tables then alter the closed save, its log or its
 * surroundings and launch again. Launches that must fail run in a child process, so that dropped
 * rights and a full disk stay out of the test process.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Log.h"
#include "platform/save/FailingDiskVfs.h"
#include "platform/save/KeyValueStore.h"
#include "platform/save/SaveGuard.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::Log;
using platform::SaveGuard;

// The offsets used for damage rest on these sizes. A log in SQLite's format is a 32-byte header
// followed by frames, each a 24-byte header and one page.
constexpr size_t kPageBytes = 4096;
constexpr size_t kLogHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;
// The user the unprivileged cases run as when the tests run as root.
constexpr uid_t kNobody = 65534;

std::string ReadAll(const fs::path& file) {
    // A file that does not exist reads as an empty string, which the callers use for a save
    // without a log.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // anything reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path WithSuffix(const fs::path& file, const char* suffix) { return file.string() + suffix; }

// Counts frames from 0. Frame 0 starts at 32, frame 1 at 32 + 4120 = 4152 and frame 2 at 8272.
size_t FrameAt(size_t index) { return kLogHeaderBytes + index * (kFrameHeaderBytes + kPageBytes); }

// Many keys, so that the table spans several pages and a page can be damaged on its own.
void FillSave(KeyValueStore& store, int coins) {
    // One batch takes the place of 301 separate saves; it ends when the function returns.
    const KeyValueStore::Batch quickly(store);
    store.SetInt("Coin", coins);
    for (int i = 0; i < 300; ++i) store.SetString("Filler" + std::to_string(i), std::string(40, 'f'));
}

// Runs `sql` through a connection that leaves its log behind, as a killed game would.
void LeaveInLog(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The last connection to close normally copies the log into the save and deletes it. This
    // switch prevents that, so committed changes stay in the log alone unless the SQL itself asks
    // for a checkpoint.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// One committed frame per value: each sets the coins and touches only their page.
std::string SetCoins(std::initializer_list<int> values) {
    std::string sql;
    // Without a BEGIN every UPDATE is a transaction of its own, so {3, 4, 5} appends three commits
    // to the log in that order.
    for (const int value : values) sql += "UPDATE kv SET int_value = " + std::to_string(value) + " WHERE key = 'Coin';";
    return sql;
}

// The coins in `file` as its bytes hold them, without touching it; -1 when there are none.
int CoinsIn(const fs::path& file) {
    if (!fs::exists(file)) return -1;
    sqlite3* db = nullptr;
    // With immutable=1 SQLite takes no locks, creates no files and ignores the log. The answer is
    // therefore what the save file alone holds, even while a store has it open.
    const std::string uri = "file:" + file.string() + "?immutable=1";
    sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* statement = nullptr;
    int coins = -1;
    // A file that is no database, or has no such table or row, fails here and leaves -1.
    if (sqlite3_prepare_v2(db, "SELECT int_value FROM kv WHERE key = 'Coin'", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        coins = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return coins;
}

// Every file of `folder` with its mode and bytes, to show that nothing was touched. The
// shared-memory file is memory that connections share, not progress: readers mark it.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Takes the mode of a link itself, whereas is_regular_file below follows the link, so a
        // link to a file is recorded with its own mode and its target's bytes.
        const auto mode = static_cast<unsigned>(entry.symlink_status().permissions());
        const bool keepBytes = entry.is_regular_file() && !name.ends_with("-shm");
        const std::string bytes = keepBytes ? ReadAll(entry.path()) : "";
        files[name] = "mode " + std::to_string(mode) + ", " + std::to_string(bytes.size()) + " bytes, hash " +
                      std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

bool DropToNobody() {
    // The order matters: groups and group id go first, because once the user id is dropped the
    // process may no longer change them.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

// A launch on `file` in a child process, unprivileged or on a full disk if asked; what the
// game opened, or the sentence it stopped with.
std::string LaunchInChild(const fs::path& file, bool unprivileged, bool diskFull) {
    // The child sends its report through this pipe. Neither the dropped rights nor the filled disk
    // can reach the parent, whose memory and user are its own.
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string report;
        // Only root has rights to drop. Any other user is already unprivileged and launches as is.
        if (unprivileged && ::geteuid() == 0 && !DropToNobody()) {
            report = "cannot run as an unprivileged user";
        } else {
            if (diskFull) FailingDiskVfs::Fill();
            try {
                const KeyValueStore store(file);
                report = "opened";
            } catch (const std::exception& e) {
                report = e.what();
            }
        }
        [[maybe_unused]] const auto written = ::write(pipe[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[512];
    // The loop ends when no write end is open any more. The parent has closed its own, so the
    // child's exit is enough; reports longer than the buffer take several rounds.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

void ChownTree(const fs::path& folder, uid_t user) {
    ::chown(folder.c_str(), user, user);
    // lchown changes a link itself, not the file it points to.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) ::lchown(entry.path().c_str(), user, user);
}

// Holds the save's write lock through its own connection, as another program would.
class OtherProgram {
public:
    OtherProgram(const fs::path& file, const char* sql) {
        sqlite3_open(file.c_str(), &db_);
        // Whatever lock the SQL takes stays held until the object is destroyed, because closing
        // the connection rolls back an open transaction.
        sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    }
    ~OtherProgram() { sqlite3_close(db_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    sqlite3* db_ = nullptr;
};

class SaveGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("rex-guard-" + std::to_string(::getpid()) + "-" + info->name());
        dir_ = root_ / "data";
        Fresh();
        Log::Clear();
    }
    void TearDown() override {
        // Gives the entries their access rights back, without which an unprivileged user could not
        // delete what a case had locked. It also makes the folder anew, so the root is removed
        // after it.
        Fresh();
        fs::remove_all(root_);
    }

    void Fresh() {
        if (fs::exists(root_)) {
            // The iterator enters a folder only when it moves on, after the body has run, so a
            // folder is made readable before it is listed.
            for (const auto& entry : fs::recursive_directory_iterator(root_)) ::chmod(entry.path().c_str(), 0700);
        }
        fs::remove_all(root_);
        fs::create_directories(dir_);
        file_ = dir_ / "save.db";
    }

    // A save of 1 coin from the first launch, backed up at the second, which leaves 2 coins.
    void PlayTwoLaunches() {
        {
            // The block closes this store before the second launch, because a file admits one
            // store at a time.
            KeyValueStore first(file_);
            FillSave(first, 1);
        }
        KeyValueStore(file_).SetInt("Coin", 2);
    }

    fs::path root_;
    fs::path dir_;
    fs::path file_;
    Log::Silence silence_;
};

// One way to harm the save, and what the next launch must make of it. coinsAfter is what the store
// then reads, backupAfter what the backup file holds: a restored save shows 1 and 1, a save that
// was kept 2 and 2.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    SaveGuard::Outcome outcome;
    int coinsAfter;
    int backupAfter;
};

// One state a killed game can leave in its log, with the coins of the last change that was fully
// committed.
struct KillShape {
    const char* name;
    std::function<void(const fs::path&)> apply;
    int coinsAfter;
};

}  // namespace

TEST_F(SaveGuardTest, EachKindOfDamageIsSetAsideAndTheBackupOrTheSoundSaveIsPlayed) {
    using Outcome = SaveGuard::Outcome;
    const Damage damages[] = {
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 + 100); }, Outcome::Restored, 1,
         1},
        {"zero-filled", [](const fs::path& f) { WriteAll(f, std::string(fs::file_size(f), '\0')); }, Outcome::Restored,
         1, 1},
        {"a flipped page",
         [](const fs::path& f) {
             // Inverts the second page only, bytes 4096 to 8191. The first page with the database
             // header stays whole, so the file still looks like a database when opened.
             std::string bytes = ReadAll(f);
             for (size_t i = kPageBytes; i < 2 * kPageBytes; ++i) bytes[i] = static_cast<char>(~bytes[i]);
             WriteAll(f, bytes);
         },
         Outcome::Restored, 1, 1},
        {"not a database", [](const fs::path& f) { WriteAll(f, "Coin=99999\n"); }, Outcome::Restored, 1, 1},
        {"a damaged page with its log",
         [](const fs::path& f) {
             // Leaves a log beside the damaged save, so both have to be moved together.
             LeaveInLog(f, "INSERT INTO kv(key, int_value) VALUES('Logged', 1)");
             std::string bytes = ReadAll(f);
             bytes.replace(kPageBytes, kPageBytes, std::string(kPageBytes, 'x'));
             WriteAll(f, bytes);
         },
         Outcome::Restored, 1, 1},
        {"a log without its save", [](const fs::path& f) { LeaveInLog(f, SetCoins({3})), fs::remove(f); },
         Outcome::Restored, 1, 1},
        {"a save one byte short of its last page", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); },
         Outcome::Restored, 1, 1},
        {"an empty save", [](const fs::path& f) { fs::resize_file(f, 0); }, Outcome::Restored, 1, 1},
        {"a one-byte save", [](const fs::path& f) { fs::resize_file(f, 1); }, Outcome::Restored, 1, 1},
        {"a deleted save", [](const fs::path& f) { fs::remove(f); }, Outcome::RestoredMissing, 1, 1},
        {"a stray log beside a sound save",
         [](const fs::path& f) { WriteAll(WithSuffix(f, "-wal"), std::string(5000, 'w')); }, Outcome::Kept, 2, 2},
        // Three committed changes in the log, of 3, 4 and 5 coins, one frame each.
        {"a flipped byte in a committed log frame",
         [](const fs::path& f) {
             LeaveInLog(f, SetCoins({3, 4, 5}));
             std::string log = ReadAll(WithSuffix(f, "-wal"));
             // This is byte 4152 + 24 + 100 = 4276, inside the second frame's page. Its checksum
             // no longer fits, and replay stops before it: the change to 3 coins survives, while
             // those to 4 and 5 are lost although the third frame is whole.
             log[FrameAt(1) + kFrameHeaderBytes + 100] ^= 0x10;
             WriteAll(WithSuffix(f, "-wal"), log);
         },
         Outcome::LostRecentPlay, 3, 3},
        {"a flipped byte in the log's header",
         [](const fs::path& f) {
             // With its header invalid no frame of the log counts, so the 2 coins in the save file
             // remain.
             LeaveInLog(f, SetCoins({3, 4, 5}));
             std::string log = ReadAll(WithSuffix(f, "-wal"));
             log[12] ^= 0x01;  // the checkpoint count, which the header's checksum covers
             WriteAll(WithSuffix(f, "-wal"), log);
         },
         Outcome::LostRecentPlay, 2, 2},
        {"a log cut inside a page",
         [](const fs::path& f) {
             LeaveInLog(f, SetCoins({3, 4, 5}));
             // Cuts at 8272 + 24 + 100 = 8396, so two whole frames remain and give 4 coins. The
             // cut is not at a page boundary of the file cache, unlike the one a kill leaves in
             // the next test.
             fs::resize_file(WithSuffix(f, "-wal"), FrameAt(2) + kFrameHeaderBytes + 100);
         },
         Outcome::LostRecentPlay, 4, 4},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Fresh();
        PlayTwoLaunches();
        damage.apply(file_);
        // The launch moves these files, so their state and bytes are taken beforehand.
        const bool hadSave = fs::exists(file_);
        const std::string damagedBytes = hadSave ? ReadAll(file_) : "";
        const std::string logBytes = ReadAll(WithSuffix(file_, "-wal"));
        Log::Clear();

        {
            KeyValueStore store(file_);
            EXPECT_EQ(CoinsIn(SaveGuard::BackupOf(file_)), damage.backupAfter) << "the backup never holds less";
            // Reports and moves on instead of asserting, so that one failing row does not hide the
            // rows after it.
            if (!store.LaunchRecovery()) {
                ADD_FAILURE() << "no recovery; " << store.GetInt("Coin", -1) << " coins";
                continue;
            }
            const SaveGuard::Recovery& recovery = *store.LaunchRecovery();
            EXPECT_EQ(recovery.outcome, damage.outcome);
            EXPECT_FALSE(recovery.problem.empty());
            EXPECT_EQ(store.GetInt("Coin", -1), damage.coinsAfter);
            EXPECT_EQ(Log::Lines().size(), 1u) << "one message about the damage";
            EXPECT_TRUE(Log::Contains(recovery.setAside.string()));

            // Nothing of the damaged save is lost: the file and its log lie under the new name.
            if (damage.outcome == SaveGuard::Outcome::RestoredMissing) {
                EXPECT_TRUE(recovery.setAside.empty());
                continue;
            }
            EXPECT_NE(recovery.setAside.filename().string().find("save.db.damaged-"), std::string::npos);
            if (damage.outcome == SaveGuard::Outcome::Kept || damage.outcome == SaveGuard::Outcome::LostRecentPlay) {
                // Here the save stays in place and only its log is moved, so the new name holds
                // the log's bytes.
                EXPECT_EQ(ReadAll(recovery.setAside), logBytes);
                continue;
            }
            if (hadSave) {
                EXPECT_EQ(ReadAll(recovery.setAside), damagedBytes);
            }
            if (!logBytes.empty()) {
                // A log moved along with its save keeps the -wal ending after the new name, so
                // SQLite would still find the two as a pair.
                EXPECT_EQ(ReadAll(WithSuffix(recovery.setAside, "-wal")), logBytes);
            }
        }
        // The store above has to be closed first, which the block does. Only the cases whose save
        // was replaced by the backup come this far.
        EXPECT_FALSE(KeyValueStore(file_).LaunchRecovery()) << "the next launch finds the save sound";
    }
}

// What a killed game leaves in its log is an unfinished tail, never damage: SQLite drops it
// and replays every committed change before it.
TEST_F(SaveGuardTest, WhatAKillLeavesInTheLogIsReplayedWithoutANotice) {
    const KillShape shapes[] = {
        {"frames of a change that never committed",
         [](const fs::path& f) {
             LeaveInLog(f, SetCoins({3}));
             const pid_t child = ::fork();
             if (child == 0) {
                 sqlite3* db = nullptr;
                 sqlite3_open(f.c_str(), &db);
                 // A small page cache spills the open change's pages into the log.
                 sqlite3_exec(db, "PRAGMA cache_size = 10; BEGIN;", nullptr, nullptr, nullptr);
                 // 400 rows of 400 letters are about 160,000 bytes, or some 40 pages, far more
                 // than the cache of 10 holds, so pages are written out before any commit.
                 for (int i = 0; i < 400; ++i) {
                     const std::string row = "INSERT INTO kv(key, text_value) VALUES('Big" + std::to_string(i) +
                                             "', '" + std::string(400, 'b') + "')";
                     sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr);
                 }
                 std::raise(SIGKILL);
             }
             ::waitpid(child, nullptr, 0);
             // Frame 20 starts at 32 + 20 * 4120 = 82432, so a longer log proves that many
             // uncommitted frames follow the one that set 3 coins.
             ASSERT_GT(fs::file_size(WithSuffix(f, "-wal")), FrameAt(20)) << "the open change reached the log";
         },
         3},
        {"a frame header without its page",
         [](const fs::path& f) {
             LeaveInLog(f, SetCoins({3, 4}));
             // Keeps 4152 + 24 = 4176 bytes: the whole first frame and the bare header of the
             // second, so the change to 4 coins is dropped.
             fs::resize_file(WithSuffix(f, "-wal"), FrameAt(1) + kFrameHeaderBytes);
         },
         3},
        {"a page whose write stopped where it crossed a page of the file cache",
         [](const fs::path& f) {
             LeaveInLog(f, SetCoins({3, 4}));
             const size_t cachePage = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
             // Rounds down to a cache page and goes one further. With 4096-byte pages that is 4176
             // / 4096 = 1, so the cut is at 8192, 80 bytes before the second frame ends.
             const size_t cut = (FrameAt(1) + kFrameHeaderBytes) / cachePage * cachePage + cachePage;
             ASSERT_LT(cut, FrameAt(2)) << "the cut falls inside the second frame's page";
             fs::resize_file(WithSuffix(f, "-wal"), cut);
         },
         3},
        {"frames of an older round after the live ones",
         [](const fs::path& f) {
             // The five changes fill frames 0 to 4. After the RESTART checkpoint the next write
             // begins at the front again, so 8 coins land in frame 0, and frames 1 to 4 still
             // carry the salts of the older round.
             LeaveInLog(f, SetCoins({3, 4, 5, 6, 7}) + "PRAGMA wal_checkpoint(RESTART);" + SetCoins({8}));
         },
         8},
        {"a new frame header over a frame of an older round",
         [](const fs::path& f) {
             LeaveInLog(f, SetCoins({3, 4, 5, 6, 7}) + "PRAGMA wal_checkpoint(RESTART);" + SetCoins({8}));
             std::string log = ReadAll(WithSuffix(f, "-wal"));
             // Copies the live header of frame 0 over that of frame 1, whose page stays old. The
             // salts now match but the checksum does not, as when a write stopped between header
             // and page.
             log.replace(FrameAt(1), kFrameHeaderBytes, log.substr(FrameAt(0), kFrameHeaderBytes));
             WriteAll(WithSuffix(f, "-wal"), log);
         },
         8},
    };
    for (const KillShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Fresh();
        PlayTwoLaunches();
        shape.apply(file_);
        Log::Clear();
        {
            const KeyValueStore store(file_);
            EXPECT_FALSE(store.LaunchRecovery());
            EXPECT_EQ(store.GetInt("Coin", -1), shape.coinsAfter);
            // The text after << is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front().text;
        }
        for (const auto& entry : fs::directory_iterator(dir_)) {
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
        }
    }
}

// One obstacle for the launch and a part of the sentence it must stop with. The two flags choose
// how the child runs; rows that leave them out launch with the test's own rights and a disk with
// room.
struct Refusal {
    const char* name;
    std::function<void(const fs::path&)> arrange;
    const char* says;
    bool unprivileged = false;
    bool diskFull = false;
};

// Anything but damage stops the launch with one sentence naming the save and touches nothing:
// the progress is where it was, in the save and in its backup.
TEST_F(SaveGuardTest, WhatIsNotDamageStopsTheLaunchWithOneSentenceAndTouchesNothing) {
    // Declared outside the table so that the lock outlives the arrange call that takes it; it is
    // released once the launch has been checked.
    std::unique_ptr<OtherProgram> other;
    const fs::path elsewhere = root_ / "elsewhere";
    const Refusal refusals[] = {
        {"a full disk", [](const fs::path&) {}, "the disk is full. Free some space", false, true},
        {"a full disk under a damaged save", [](const fs::path& f) { WriteAll(f, "scribbled over"); },
         "the disk is full", false, true},
        {"another program holds the write lock",
         [&](const fs::path& f) { other = std::make_unique<OtherProgram>(f, "BEGIN EXCLUSIVE"); },
         "another program is using it. Close that program"},
        {"another program holds the file exclusively",
         [&](const fs::path& f) {
             // In exclusive locking mode the connection keeps its file lock after the COMMIT, so
             // the file is blocked although no transaction is open.
             other = std::make_unique<OtherProgram>(f, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
         },
         "another program is using it"},
        {"no permission",
         [](const fs::path& f) {
             ::chown(f.c_str(), 0, 0);
             ::chmod(f.c_str(), 0);
         },
         "the game is not allowed to read or write it", true},
        {"a read-only save", [](const fs::path& f) { ::chmod(f.c_str(), 0400); }, "it is read-only. Make it writable",
         true},
        {"a read-only folder", [](const fs::path& f) { ::chmod(f.parent_path().c_str(), 0500); },
         "cannot be written. Make the folder writable", true},
        {"the save is a folder",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "it is a folder, not a file"},
        {"a link to another program's database",
         [&](const fs::path& f) {
             fs::create_directories(elsewhere);
             LeaveInLog(elsewhere / "contacts.db",
                        "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('Ann');");
             fs::remove(f);
             fs::create_symlink(elsewhere / "contacts.db", f);
         },
         "it is another program's database, not a save of this game"},
        {"another program's table beside ours",
         [](const fs::path& f) { LeaveInLog(f, "CREATE TABLE contacts(name TEXT); PRAGMA wal_checkpoint;"); },
         "another program's database"},
        {"a newer build's save",
         [](const fs::path& f) { LeaveInLog(f, "PRAGMA user_version = 2; PRAGMA wal_checkpoint;"); },
         "made by a newer build of the game. Update the game"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        Fresh();
        PlayTwoLaunches();
        // Ownership changes before the case is arranged; afterwards it would undo the case that
        // gives the save to root.
        if (refusal.unprivileged && ::geteuid() == 0) ChownTree(dir_, kNobody);
        refusal.arrange(file_);
        // Taken after the arranging, so the comparison shows only what the launch changed.
        const auto before = Snapshot(dir_);
        // The folder exists only in the case that links to it. Otherwise the value is a filler
        // that is not compared.
        const auto beforeElsewhere = fs::exists(elsewhere) ? Snapshot(elsewhere) : before;

        const std::string said = LaunchInChild(file_, refusal.unprivileged, refusal.diskFull);
        // Position 0 means that the sentence begins with these words.
        EXPECT_EQ(said.find("Cannot open your save " + file_.string() + ": "), 0u) << said;
        EXPECT_NE(said.find(refusal.says), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), std::string::npos) << said;
        EXPECT_EQ(Snapshot(dir_), before);
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(Snapshot(elsewhere), beforeElsewhere);
        }

        other.reset();
        // Leaves out the cases in which a folder or a link took the save's place; symlink_status
        // looks at the link and not at its target.
        if (fs::is_regular_file(fs::symlink_status(file_))) {
            ::chmod(dir_.c_str(), 0700);
            ::chmod(file_.c_str(), 0600);
            // The save that was damaged on purpose has no coins to read. Elsewhere the save still
            // holds 2 and the backup 1, so a refused launch has not renewed the backup either.
            if (ReadAll(file_) != "scribbled over") {
                EXPECT_EQ(CoinsIn(file_), 2);
            }
            EXPECT_EQ(CoinsIn(SaveGuard::BackupOf(file_)), 1);
        }
    }
}

TEST_F(SaveGuardTest, WithoutASoundBackupADamagedSaveStartsANewGame) {
    // The functions read file_ when they are called, after Fresh has set it and the two launches
    // have made the backup.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no backup", [this] { fs::remove(SaveGuard::BackupOf(file_)); }},
        {"a damaged backup", [this] { WriteAll(SaveGuard::BackupOf(file_), std::string(8192, '\0')); }},
    };
    for (const auto& [name, breakBackup] : cases) {
        SCOPED_TRACE(name);
        Fresh();
        PlayTwoLaunches();
        breakBackup();
        WriteAll(file_, "garbage");

        KeyValueStore store(file_);
        // Fatal, because the lines below dereference the recovery.
        ASSERT_TRUE(store.LaunchRecovery());
        EXPECT_EQ(store.LaunchRecovery()->outcome, SaveGuard::Outcome::StartedFresh);
        EXPECT_FALSE(store.HasKey("Coin"));
        EXPECT_EQ(ReadAll(store.LaunchRecovery()->setAside), "garbage");
        store.SetInt("Coin", 7);
        EXPECT_EQ(store.GetInt("Coin", 0), 7);
    }
}

TEST_F(SaveGuardTest, EachLaunchBacksUpTheSaveAsTheLastOneLeftItOnceItHoldsAGame) {
    // The first launch creates the save and the second finds it without any key, so neither makes
    // a backup.
    EXPECT_FALSE(KeyValueStore(file_).LaunchRecovery());
    EXPECT_FALSE(KeyValueStore(file_).LaunchRecovery());
    EXPECT_FALSE(fs::exists(SaveGuard::BackupOf(file_))) << "a save without a game has nothing to back up";
    for (int launch = 1; launch <= 3; ++launch) {
        KeyValueStore store(file_);
        EXPECT_FALSE(store.LaunchRecovery());
        store.SetInt("Coin", launch);
        // Launch 3 opens a save of 2 coins, backs it up and then writes 3, so the backup holds 2.
        // At launch 1 there is no backup yet and CoinsIn gives -1.
        EXPECT_EQ(CoinsIn(SaveGuard::BackupOf(file_)), launch == 1 ? -1 : launch - 1) << "launch " << launch;
    }
    EXPECT_EQ(Log::Lines().size(), 0u);
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(SaveGuardTest, ADamagedSaveIsNeverOverwrittenByALaterDamage) {
    PlayTwoLaunches();
    WriteAll(file_, "first damage");
    // The path is copied out before the temporary store closes at the end of the statement, which
    // also frees the save for the next damage.
    const fs::path firstAside = KeyValueStore(file_).LaunchRecovery()->setAside;
    WriteAll(file_, "second damage");
    const fs::path secondAside = KeyValueStore(file_).LaunchRecovery()->setAside;
    EXPECT_NE(firstAside, secondAside);
    EXPECT_EQ(ReadAll(firstAside), "first damage");
    EXPECT_EQ(ReadAll(secondAside), "second damage");
}
