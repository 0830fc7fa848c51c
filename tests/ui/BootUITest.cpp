#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "ads/AdsController.h"
#include "app/RelaunchFixture.h"

namespace {

class BootUITest : public RelaunchFixture {
protected:
    // Two launches, the first through the boot, then a save scribbled over: the next launch
    // restores the backup and says so.
    void DamageASavedGame() {
        Launch("set Guide 0\nuntil closed BootUI 5\n");
        Launch("");
        std::ofstream(data_ / "save.db", std::ios::trunc) << "scribbled over";
    }
};

bool InterstitialAsked() {
    const std::vector<AdRequest> asked = AdsController::Instance().Requested();
    return std::any_of(asked.begin(), asked.end(),
                       [](const AdRequest& request) { return request.format == AdsType::interstitial; });
}

}  // namespace

// A launch that found the save damaged tells the player first; the launch's interstitial waits
// until the notice is read, and then still comes.
TEST_F(BootUITest, ADamagedSaveNoticeIsReadBeforeTheBootsInterstitial) {
    DamageASavedGame();
    bool askedWhileOpen = true;
    bool askedOnceRead = false;
    Launch("until open SaveNoticeUI 5\nexpect closed BootUI\nexpect open GamUI\nwait 2\n", [&] {
        askedWhileOpen = InterstitialAsked();
        Play("click SaveNoticeUI/BG/CloseBut\nexpect closed SaveNoticeUI\n");
        askedOnceRead = InterstitialAsked();
    });
    EXPECT_FALSE(askedWhileOpen) << "no ad over the notice";
    EXPECT_TRUE(askedOnceRead) << "the ad comes once the notice is read";
}

TEST_F(BootUITest, TheBootAndItsNoticeSpeakThePlayersLanguage) {
    DamageASavedGame();
    Launch(R"(expect text BootUI/Loading 加载中...
expect text BootUI/Tagline 合并  •  战斗  •  胜利
until open SaveNoticeUI 5
expect text SaveNoticeUI/BG/Title 存档已恢复
expect text SaveNoticeUI/BG/CloseBut/Text 确定
)",
           {}, "ChineseSimplified");
}
