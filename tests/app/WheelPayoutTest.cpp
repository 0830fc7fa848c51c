#include <gtest/gtest.h>

#include <string>

#include "app/RelaunchFixture.h"
#include "platform/base/Log.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/SaveNoticeUI.h"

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

class WheelPayout : public RelaunchFixture {
protected:
    static const SaveNoticeUI& Notices() {
        return *GlobalCanvas::Instance().FindUI<SaveNoticeUI>("SaveNoticeUI", UILayer::Top);
    }
};

}  // namespace

TEST_F(WheelPayout, AQuitOnTheWheelKeepsTheNewLevelAndTheNextLaunchPaysTheBasePayoutOnceWithANotice) {
    const LaunchEnd quit = Launch(std::string(kToTheWheelAfterAWin) + "expect level 2\nexpect coins 50\n");
    ASSERT_GT(quit.wheelPayout, 0);
    EXPECT_EQ(quit.owed, quit.wheelPayout) << "saved as owed with the level raise";

    const std::string payout = std::to_string(quit.wheelPayout);
    const LaunchEnd relaunch = Launch("until open SaveNoticeUI 5\nexpect open GamUI\n", [&] {
        EXPECT_EQ(Notices().Title->text, "BATTLE REWARD");
        EXPECT_EQ(Notices().Body->text, "You got " + payout + " coins\nfrom your last battle");
    });
    EXPECT_EQ(relaunch.coins, 50 + quit.wheelPayout);
    EXPECT_EQ(relaunch.level, 2);
    EXPECT_EQ(relaunch.owed, 0);
    EXPECT_TRUE(platform::Log::Contains("paid the " + payout + " coins the last battle's wheel still owed"));

    const LaunchEnd after = Launch("until open GamUI 5\nwait 1\nexpect closed SaveNoticeUI\n");
    EXPECT_EQ(after.coins, 50 + quit.wheelPayout) << "paid once";
    EXPECT_EQ(after.level, 2);
}

TEST_F(WheelPayout, AKillOnTheWheelAfterALossLosesNoneOfTheEarnings) {
    Launch(kAtLevelFive);
    const int wheelPayout = LaunchAndKill(std::string(kToTheWheelAfterALoss) + "expect level 5\nexpect coins 50\n");
    ASSERT_GT(wheelPayout, 0) << "the loss earned something";
    const LaunchEnd relaunch = Launch(
        "until open SaveNoticeUI 5\n",
        [&] {
            EXPECT_EQ(Notices().Title->text, "战斗奖励");
            EXPECT_EQ(Notices().Body->text, "你从上一场战斗中\n获得了 " + std::to_string(wheelPayout) + " 金币");
        },
        "ChineseSimplified");
    EXPECT_EQ(relaunch.level, 5) << "a loss keeps the level";
    EXPECT_EQ(relaunch.owed, 0);
    EXPECT_EQ(relaunch.coins, 50 + wheelPayout) << "a loss pays what the battle earned";
}

// The tutorial's play step locks the board; a notice over it must not unlock it when read.
TEST_F(WheelPayout, ANoticeOverTheTutorialLeavesItsPlayStepsBoardLocked) {
    Launch("set Guide 1\nset GuidePlan 4\nset Coin 500\nset TurntableOwedCoin 30\n");
    const LaunchEnd relaunch = Launch(
        "until open SaveNoticeUI 5\nexpect open GuideUI\n"
        "click SaveNoticeUI/BG/CloseBut\nexpect closed SaveNoticeUI\n"
        "expect cell 12 Dinosaur:Hatchling\ndrag 12 2\nexpect cell 12 Dinosaur:Hatchling\n"
        "expect cell 2 Null\n");
    EXPECT_EQ(relaunch.coins, 530);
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
        const LaunchEnd closed =
            Launch(c.before + std::string(kToTheWheelAfterAWin) + c.close + "expect closed TurntableUI\n");
        EXPECT_GT(closed.coins, 50) << c.how;
        EXPECT_EQ(closed.owed, 0) << c.how;
        const LaunchEnd relaunch = Launch("until open GamUI 5\nwait 1\nexpect closed SaveNoticeUI\n");
        EXPECT_EQ(relaunch.coins, closed.coins) << c.how;
        EXPECT_EQ(relaunch.level, 2) << c.how;
    }
}

// The ad layer lives as long as its launch: an ad that an earlier launch in this process loaded
// through its own service is not taken for one of the next launch's.
TEST_F(WheelPayout, AnAdLoadedInAnEarlierLaunchIsNotShownInTheNextOne) {
    Launch("set Guide 0\nads fill on\nuntil open GamUI 5\nwait 2\n");
    fs::remove_all(data_);
    const LaunchEnd watched = Launch("ads fill on\n" + std::string(kToTheWheelAfterAWin) +
                                     "wait 0.5\nclick TurntableUI/CoinBut\nwait 6\nexpect closed TurntableUI\n");
    EXPECT_GT(watched.coins, 50) << "the watched ad's multiple";
    EXPECT_EQ(watched.owed, 0);
}
