#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/HeadlessHost.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/Log.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/SaveNoticeUI.h"
#include "ui/TurntableUI.h"

namespace {

namespace fs = std::filesystem;

// Level 1 with the first game's dinosaur, which beats the computer's rookie.
constexpr const char* kToTheWheelAfterAWin = R"(set Guide 0
set Coin 50
until open GamUI 5
click GamUI/PlayBut
until battle-over 60
until open TurntableUI 3
)";

// Level 5 is far too strong for the first dinosaur, which bites a few times before it falls.
// The board is laid out at start, so the level is set one launch before.
constexpr const char* kAtLevelFive = "set Guide 0\nset Coin 50\nset NowLevel 5\n";
constexpr const char* kToTheWheelAfterALoss = R"(until open GamUI 5
click GamUI/PlayBut
until battle-over 60
until open TurntableUI 3
)";

// What the game held when the launch ended.
struct Ended {
    int coins = 0;
    int level = 0;
    int owed = 0;
    // The wheel's base payout while it was open, else -1.
    int wheelPayout = -1;
};

// Launches of the game on one data folder, each playing a script, in this process or in a
// child that is killed at the end of its script.
class WheelPayout : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        data_ = fs::temp_directory_path() / ("rex-wheel-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(data_);
        platform::Log::Clear();
    }
    void TearDown() override {
        fs::remove_all(data_);
        // The language is chosen once per game manager; the next test starts in the default one.
        platform::SystemInfo::SetLanguageOverride("");
        VellGameManager::ResetInstance();
    }

    // Plays `script` to its end and quits, as a player closing the window does; `check`
    // looks at the game before it goes.
    template <typename Check>
    Ended Launch(const std::string& script, Check check, const std::string& language = "") {
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = data_;
        options.assetsDir = REX_ASSETS;
        options.language = language;
        options.seed = 7;
        VellGameManager::ResetInstance();
        HeadlessHost host(options);
        std::ostringstream out;
        const int status = ScriptRunner(host, out).Run(Script::Parse("wheel-payout", script));
        EXPECT_EQ(status, 0) << out.str();
        check();
        Ended ended{GamTools::Coin(), GamTools::Level(), GamTools::TurntableOwedCoin()};
        if (GlobalCanvas::Instance().IsOpen("TurntableUI")) {
            ended.wheelPayout = GlobalCanvas::Instance().FindUI<TurntableUI>("TurntableUI", UILayer::Middle)->earningsCoin;
        }
        return ended;
    }
    Ended Launch(const std::string& script) {
        return Launch(script, [] {});
    }

    // Plays `script` in a child process that is then killed with SIGKILL; the wheel's base
    // payout at that moment, or -1.
    int LaunchAndKill(const std::string& script) {
        int pipeEnds[2];
        EXPECT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            platform::Log::SetEcho(false);
            const std::string payout = std::to_string(Launch(script).wheelPayout);
            if (!HasFailure() && ::write(pipeEnds[1], payout.data(), payout.size()) > 0) ::raise(SIGKILL);
            std::_Exit(3);
        }
        ::close(pipeEnds[1]);
        char said[16] = {};
        const ssize_t length = ::read(pipeEnds[0], said, sizeof said - 1);
        ::close(pipeEnds[0]);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child failed before the kill";
        return length > 0 ? std::atoi(said) : -1;
    }

    static const SaveNoticeUI& Notices() {
        return *GlobalCanvas::Instance().FindUI<SaveNoticeUI>("SaveNoticeUI", UILayer::Top);
    }

    fs::path data_;
};

}  // namespace

TEST_F(WheelPayout, AQuitOnTheWheelKeepsTheNewLevelAndTheNextLaunchPaysTheBasePayoutOnceWithANotice) {
    const Ended quit = Launch(std::string(kToTheWheelAfterAWin) + "expect level 2\nexpect coins 50\n");
    ASSERT_GT(quit.wheelPayout, 0);
    EXPECT_EQ(quit.owed, quit.wheelPayout) << "saved as owed with the level raise";

    const std::string payout = std::to_string(quit.wheelPayout);
    const Ended relaunch = Launch("until open SaveNoticeUI 5\nexpect open GamUI\n", [&] {
        EXPECT_EQ(Notices().Title->text, "BATTLE REWARD");
        EXPECT_EQ(Notices().Body->text, "You got " + payout + " coins\nfrom your last battle");
    });
    EXPECT_EQ(relaunch.coins, 50 + quit.wheelPayout);
    EXPECT_EQ(relaunch.level, 2);
    EXPECT_EQ(relaunch.owed, 0);
    EXPECT_TRUE(platform::Log::Contains("paid the " + payout + " coins the last battle's wheel still owed"));

    const Ended after = Launch("until open GamUI 5\nwait 1\nexpect closed SaveNoticeUI\n");
    EXPECT_EQ(after.coins, 50 + quit.wheelPayout) << "paid once";
    EXPECT_EQ(after.level, 2);
}

TEST_F(WheelPayout, AKillOnTheWheelAfterALossLosesNoneOfTheEarnings) {
    Launch(kAtLevelFive);
    const int wheelPayout = LaunchAndKill(std::string(kToTheWheelAfterALoss) + "expect level 5\nexpect coins 50\n");
    ASSERT_GT(wheelPayout, 0) << "the loss earned something";
    const Ended relaunch = Launch("until open SaveNoticeUI 5\n", [&] {
        EXPECT_EQ(Notices().Title->text, "战斗奖励");
        EXPECT_EQ(Notices().Body->text, "你从上一场战斗中\n获得了 " + std::to_string(wheelPayout) + " 金币");
    }, "ChineseSimplified");
    EXPECT_EQ(relaunch.level, 5) << "a loss keeps the level";
    EXPECT_EQ(relaunch.owed, 0);
    EXPECT_EQ(relaunch.coins, 50 + wheelPayout) << "a loss pays what the battle earned";
}

TEST_F(WheelPayout, AWheelClosedBeforeTheQuitOwesNothingAtTheNextLaunch) {
    const struct {
        const char* how;
        const char* before;
        const char* close;
    } cases[] = {
        {"the close button, x1", "", "wait 2.1\nclick TurntableUI/CloseBut\n"},
        {"a watched ad, x the sector", "ads fill on\n", "wait 0.5\nclick TurntableUI/CoinBut\nwait 6\n"},
    };
    for (const auto& c : cases) {
        fs::remove_all(data_);
        const Ended closed =
            Launch(c.before + std::string(kToTheWheelAfterAWin) + c.close + "expect closed TurntableUI\n");
        EXPECT_GT(closed.coins, 50) << c.how;
        EXPECT_EQ(closed.owed, 0) << c.how;
        const Ended relaunch = Launch("until open GamUI 5\nwait 1\nexpect closed SaveNoticeUI\n");
        EXPECT_EQ(relaunch.coins, closed.coins) << c.how;
        EXPECT_EQ(relaunch.level, 2) << c.how;
    }
}
