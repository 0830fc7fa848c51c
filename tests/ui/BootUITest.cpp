#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "ads/AdsController.h"
#include "app/RelaunchFixture.h"

namespace {

class BootUITest : public RelaunchFixture {};

bool InterstitialAsked() {
    const std::vector<AdRequest> asked = AdsController::Instance().Requested();
    return std::any_of(asked.begin(), asked.end(),
                       [](const AdRequest& request) { return request.format == AdsType::interstitial; });
}

}  // namespace

// A launch that found the save damaged tells the player first; the launch's interstitial waits
// until the notice is read, and then still comes.
TEST_F(BootUITest, ADamagedSaveNoticeIsReadBeforeTheBootsInterstitial) {
    // The first launch through the boot shows no interstitial; the second backs the save up.
    Launch("set Guide 0\nuntil closed BootUI 5\n");
    Launch("");
    std::ofstream(data_ / "save.db", std::ios::trunc) << "scribbled over";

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
