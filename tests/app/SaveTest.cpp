/*
 * Starts the real game program through a shell, again and again on one data folder, and judges how
 * it treats a damaged, lost, busy or unopenable save by its exit code, its output and the files it
 * leaves. The expectations about the game itself are lines of the script each launch plays.
 * Several tests first save 300 coins and then 250: the second launch backs up the first one's
 * save, so 300 coins later mean the backup was played and 250 the save itself.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "platform/save/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// A file that is not there reads as empty text, so a save can be compared together with its -wal
// file whether or not that exists.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Launches of the game on one data folder, each playing a script; what it said is kept.
class SaveLaunches : public ::testing::Test {
protected:
    // The data folder is only named here; the first launch makes it. The script file lies beside
    // it, so it is not among the files compared and survives a case that clears the data.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("rex-save-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        data_ = root_ / "data";
    }
    void TearDown() override { fs::remove_all(root_); }

    // `shellFirst` runs in the game's shell before it starts (a limit, say); what the game
    // says comes through a pipe, which no file-size limit reaches. `options` go to the game.
    int Launch(const std::string& script, const std::string& shellFirst = "", const std::string& options = "") {
        const fs::path scriptFile = root_ / "launch.rexs";
        // The unnamed stream closes at the end of this statement, so the script is on disk before
        // the game starts.
        std::ofstream(scriptFile) << script;
        // The brackets keep `shellFirst` and the game in one subshell, and `exec` puts the game in
        // its place, so a limit set there holds for the game. The dummy drivers spare it a window
        // and a sound device. The redirection stands outside the brackets, so the subshell's own
        // complaints are kept too.
        const std::string command = "(" + shellFirst +
                                    " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null exec '" +
                                    std::string(REX_BINARY) + "' --headless --data-dir '" + data_.string() + "' " +
                                    options + " --script '" + scriptFile.string() + "') 2>&1";
        FILE* game = ::popen(command.c_str(), "r");
        output_.clear();
        char buffer[4096];
        // Reads to the end of the pipe before closing it, so a talkative game does not stall on a
        // full pipe. `output_` holds the last launch only.
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, game)) > 0;) output_.append(buffer, got);
        const int status = ::pclose(game);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> DataFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(data_)) {
            // A folder gets a fixed text in place of bytes, so a save that turned from a folder
            // into a file, or back, shows in the comparison.
            files[entry.path().filename().string()] = entry.is_regular_file() ? FileText(entry.path()) : "(folder)";
        }
        return files;
    }

    fs::path root_;
    fs::path data_;
    std::string output_;
};

}  // namespace

TEST_F(SaveLaunches, ADamagedSaveIsAnnouncedAndTheLastGoodOneIsPlayed) {
    ASSERT_EQ(Launch("set Guide 0\nset Coin 300\n"), 0) << output_;
    // The second launch backs up the save as the first one left it.
    ASSERT_EQ(Launch("set Coin 250\n"), 0) << output_;
    std::ofstream(data_ / "save.db", std::ios::trunc) << "scribbled over";

    // Buying a unit after closing the notice puts something new into the restored save, which the
    // last launch looks for.
    ASSERT_EQ(Launch(R"(until open SaveNoticeUI 5
expect open GamUI
expect coins 300
click SaveNoticeUI/BG/CloseBut
expect closed SaveNoticeUI
click GamUI/ShopButs/shopPersonBut
expect cell 0 Person:Rookie
)"),
              0)
        << output_;
    EXPECT_NE(output_.find("is damaged (file is not a database)"), std::string::npos) << output_;
    EXPECT_NE(output_.find("was restored"), std::string::npos) << output_;

    // The damaged file must be set aside once, byte for byte, and not overwritten by the restored
    // one.
    int damagedFiles = 0;
    for (const auto& entry : fs::directory_iterator(data_)) {
        if (entry.path().filename().string().starts_with("save.db.damaged-")) {
            ++damagedFiles;
            EXPECT_EQ(FileText(entry.path()), "scribbled over");
        }
    }
    EXPECT_EQ(damagedFiles, 1);

    // The notice belongs to the launch that restored the save: this one finds a good save, with
    // the purchase in it, and stays quiet.
    ASSERT_EQ(Launch("expect closed SaveNoticeUI\nexpect cell 0 Person:Rookie\n"), 0) << output_;
}

TEST_F(SaveLaunches, ASecondGameOnTheSameFolderSaysSoAndLeavesTheSaveAlone) {
    ASSERT_EQ(Launch("set Coin 40\n"), 0) << output_;
    // Plays the part of the running game. It has to stay open to the end of the test, as its hold
    // on the file is what turns the second game away.
    platform::KeyValueStore running(data_ / "save.db");
    // Taken once the store is open, so its own opening does not count as a change. SQLite may keep
    // recent writes in the -wal file, so both files are compared.
    const std::string before = FileText(data_ / "save.db") + FileText(data_ / "save.db-wal");

    EXPECT_EQ(Launch("set Coin 0\n"), 1);
    EXPECT_NE(output_.find("is in use by another game"), std::string::npos) << output_;
    EXPECT_EQ(FileText(data_ / "save.db") + FileText(data_ / "save.db-wal"), before);
    EXPECT_EQ(running.GetInt("Coin", -1), 40);
}

TEST_F(SaveLaunches, AnEmptyOrMissingSaveBesideABackupOfAGameGetsTheBackupAndSaysSo) {
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"empty", [](const fs::path& save) { fs::resize_file(save, 0); }},
        {"deleted", [](const fs::path& save) { fs::remove(save); }},
    };
    for (const auto& [name, lose] : cases) {
        SCOPED_TRACE(name);
        // Clears the backup of the case before as well, so each case restores the one its own two
        // launches made.
        fs::remove_all(data_);
        ASSERT_EQ(Launch("set Guide 0\nset Coin 300\n"), 0) << output_;
        ASSERT_EQ(Launch("set Coin 250\n"), 0) << output_;
        lose(data_ / "save.db");

        ASSERT_EQ(Launch("until open SaveNoticeUI 5\nexpect coins 300\nclick SaveNoticeUI/BG/CloseBut\n"), 0)
            << output_;
        ASSERT_EQ(Launch("expect closed SaveNoticeUI\nexpect coins 300\n"), 0) << output_;
    }
}

// The game stops with one line naming the save and what to do, exit 1, and leaves the
// data folder as it was.
TEST_F(SaveLaunches, ASaveTheGameCannotOpenStopsItWithOneLineAndTouchesNothing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> arrange;
        // Goes into the command as it stands, so a shell command here needs its own closing
        // semicolon. A file-size limit of 0 stands in for the full disk.
        const char* shellFirst;
        const char* says;
    };
    const Case cases[] = {
        {"the save is a folder",
         [](const fs::path& save) {
             // The file has to go first, as a folder cannot be made under a name that a file
             // holds.
             fs::remove(save);
             fs::create_directory(save);
         },
         "", "it is a folder, not a file"},
        {"a full disk", [](const fs::path&) {}, "ulimit -f 0;", "the disk is full. Free some space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data_);
        ASSERT_EQ(Launch("set Guide 0\nset Coin 300\n"), 0) << output_;
        ASSERT_EQ(Launch("set Coin 250\n"), 0) << output_;
        c.arrange(data_ / "save.db");
        // Taken after the save was tampered with, so only what the refused launch itself changes
        // can differ.
        const auto before = DataFiles();

        EXPECT_EQ(Launch("set Coin 0\n", c.shellFirst), 1) << output_;
        const std::string sentence = "Cannot open your save " + (data_ / "save.db").string() + ": ";
        const size_t at = output_.find(sentence);
        ASSERT_NE(at, std::string::npos) << output_;
        // Cuts the message at its line break, so the reason has to stand on the same line as the
        // save's path. The search from `at + 1` then looks for a second announcement.
        const std::string line = output_.substr(at, output_.find('\n', at) - at);
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_EQ(output_.find("Cannot open", at + 1), std::string::npos) << "said once: " << output_;
        EXPECT_EQ(DataFiles(), before);
    }
    // Runs on the folder of the last case, now without the limit. 250 coins show that the save
    // itself was read and not the backup, which holds 300.
    ASSERT_EQ(Launch("expect coins 250\n"), 0) << "with room on the disk the game goes on: " << output_;
}

// The notice of a damaged save is a screen the player reads like any other: in the player's
// words, in English and in Chinese.
TEST_F(SaveLaunches, TheDamagedSaveNoticeReadsInThePlayersWords) {
    for (const std::string language : {"English", "ChineseSimplified"}) {
        fs::remove_all(data_);
        ASSERT_EQ(Launch("set Guide 0\n"), 0) << output_;
        ASSERT_EQ(Launch("set Coin 250\n"), 0) << output_;
        std::ofstream(data_ / "save.db", std::ios::trunc) << "scribbled over";
        // A failure prints the output from its first error mark on, or all of it when there is
        // none.
        EXPECT_EQ(Launch("until open SaveNoticeUI 5\nexpect words SaveNoticeUI\n", "", "--lang " + language), 0)
            << language << ": " << output_.substr(output_.find("[E]") == std::string::npos ? 0 : output_.find("[E]"));
    }
}
