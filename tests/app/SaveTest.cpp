#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Launches of the game on one data folder, each playing a script; what it said is kept.
class SaveLaunches : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("rex-save-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        data_ = root_ / "data";
    }
    void TearDown() override { fs::remove_all(root_); }

    int Launch(const std::string& script) {
        const fs::path scriptFile = root_ / "launch.rexs";
        const fs::path outputFile = root_ / "launch.out";
        std::ofstream(scriptFile) << script;
        const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '" +
                                    std::string(REX_BINARY) + "' --headless --data-dir '" + data_.string() +
                                    "' --script '" + scriptFile.string() + "' >'" + outputFile.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        output_ = FileText(outputFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

    int damagedFiles = 0;
    for (const auto& entry : fs::directory_iterator(data_)) {
        if (entry.path().filename().string().starts_with("save.db.damaged-")) {
            ++damagedFiles;
            EXPECT_EQ(FileText(entry.path()), "scribbled over");
        }
    }
    EXPECT_EQ(damagedFiles, 1);

    ASSERT_EQ(Launch("expect closed SaveNoticeUI\nexpect cell 0 Person:Rookie\n"), 0) << output_;
}

TEST_F(SaveLaunches, ASecondGameOnTheSameFolderSaysSoAndLeavesTheSaveAlone) {
    ASSERT_EQ(Launch("set Coin 40\n"), 0) << output_;
    platform::KeyValueStore running(data_ / "save.db");
    const std::string before = FileText(data_ / "save.db") + FileText(data_ / "save.db-wal");

    EXPECT_EQ(Launch("set Coin 0\n"), 1);
    EXPECT_NE(output_.find("is in use by another game"), std::string::npos) << output_;
    EXPECT_EQ(FileText(data_ / "save.db") + FileText(data_ / "save.db-wal"), before);
    EXPECT_EQ(running.GetInt("Coin", -1), 40);
}
