/*
 * Plays the game by itself in two ways: inside the test process, through a headless host and a
 * player that reports each battle to a callback, and as the built binary, through a shell that
 * hands back exit code, stdout and stderr. Both use the seed 7 and a data folder under the test's
 * own directory, so runs within one test continue from the same save.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/HeadlessHost.h"
#include "core/GamTools.h"

namespace fs = std::filesystem;

namespace {

class Autoplay : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep tests running side by side out of each other's saves.
        dir_ = fs::temp_directory_path() / ("rex-autoplay-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    LaunchOptions Options() const {
        LaunchOptions options;
        options.mode = LaunchMode::Autoplay;
        options.dataDir = dir_ / "data";
        options.assetsDir = REX_ASSETS;
        options.seed = 7;
        return options;
    }

    // The game binary with `arguments`; exit code and stdout, stderr kept apart in `errors`.
    int RunBinary(const std::string& arguments, std::string& output, std::string& errors) const {
        const fs::path errorFile = dir_ / "stderr.txt";
        // The paths are quoted for the shell, while `arguments` goes in bare so that it splits
        // into words; a path inside it needs its own quotes.
        const std::string command = "SDL_VIDEODRIVER=dummy " + std::string(REX_BINARY) + " --seed 7 --data-dir '" +
                                    (dir_ / "data").string() + "' " + arguments + " 2>'" + errorFile.string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer{};
        // Reads to the end before pclose, so the game never blocks on a full pipe. Output is
        // appended to what the caller passed in, whereas `errors` is replaced on each run.
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
        const int status = pclose(pipe);
        std::ifstream in(errorFile);
        errors.assign(std::istreambuf_iterator<char>(in), {});
        // An end by signal gives -1, which no exit code from 0 to 255 can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(Autoplay, FreshInstallPlaysTheTutorialAndEachWinRaisesTheLevel) {
    HeadlessHost host(Options());
    AutoPlayer player(host, dir_ / "shots");
    fs::create_directories(dir_ / "shots");
    std::vector<BattleRecord> battles;
    const std::string failure = player.Play(3, [&](const BattleRecord& battle) { battles.push_back(battle); });
    ASSERT_EQ(failure, "");

    ASSERT_EQ(battles.size(), 5u) << "two tutorial battles, then the three asked for";
    EXPECT_EQ(GamTools::Store().GetInt(GamTools::GuideKey, 1), 0) << "the tutorial is finished";
    for (size_t i = 0; i < battles.size(); ++i) {
        const BattleRecord& battle = battles[i];
        SCOPED_TRACE("battle record " + std::to_string(i));
        EXPECT_EQ(battle.tutorial, i < 2);
        // Numbering restarts after the tutorial: records 0 and 1 are numbers 1 and 2, records 2 to
        // 4 are numbers 1 to 3.
        EXPECT_EQ(battle.number, i < 2 ? static_cast<int>(i) + 1 : static_cast<int>(i) - 1);
        // A won battle raises the level by one for the next.
        if (i > 0) {
            EXPECT_EQ(battle.level, battles[i - 1].level + (battles[i - 1].won ? 1 : 0));
        }
        EXPECT_TRUE(fs::exists(
            dir_ / "shots" / ((battle.tutorial ? "tutorial-0" : "battle-0") + std::to_string(battle.number) + ".png")));
    }
    EXPECT_GT(battles.back().level, battles.front().level) << "the simple player's army keeps up with the levels";
    EXPECT_EQ(battles.back().coinsAfter, GamTools::Coin());
}

TEST_F(Autoplay, PrintsALinePerBattleOnTheCommandLine) {
    std::string output;
    std::string errors;
    ASSERT_EQ(RunBinary("autoplay --battles 1", output, errors), 0) << errors;
    // The match must cover the whole output, so one extra line on stdout fails it. The level
    // ranges allow for losses: the third battle is at level 3 only after two wins.
    const std::regex lines(
        "tutorial battle 1: level 1 (won|lost), earned [0-9]+, coins [0-9]+\n"
        "tutorial battle 2: level [12] (won|lost), earned [0-9]+, coins [0-9]+\n"
        "battle 1: level [1-3] (won|lost), earned [0-9]+, coins [0-9]+\n");
    EXPECT_TRUE(std::regex_match(output, lines)) << output;
}

TEST_F(Autoplay, AScreenThatOffersNothingToDoEndsTheRunSayingWhatIsOpen) {
    std::string output;
    std::string errors;
    // The merge step on a board with nothing to merge waits for a merge that cannot come.
    std::ofstream(dir_ / "stuck.rexs") << "set GuidePlan 6\n";
    // This run only leaves the guide step in the save; the autoplay run below picks it up from the
    // same data folder.
    ASSERT_EQ(RunBinary("--headless --script '" + (dir_ / "stuck.rexs").string() + "'", output, errors), 0) << errors;
    EXPECT_EQ(RunBinary("autoplay --battles 1", output, errors), 1) << output;
    EXPECT_NE(errors.find("autoplay: nothing changed for 120 s of game time; open: GuideUI"), std::string::npos)
        << errors;
}
