#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ads/AdsController.h"
#include "app/RelaunchFixture.h"

namespace {

constexpr const char* kThroughTheBoot = "until closed BootUI 5\n";

class BootInterstitial : public RelaunchFixture {
protected:
    // Whether this launch has asked for an interstitial so far, shown or not.
    static bool InterstitialAsked() {
        const std::vector<AdRequest> asked = AdsController::Instance().Requested();
        return std::any_of(asked.begin(), asked.end(),
                           [](const AdRequest& request) { return request.format == AdsType::interstitial; });
    }
};

}  // namespace

// A new player's first launch goes straight to the game; every later one opens with an ad.
TEST_F(BootInterstitial, EveryLaunchButTheFirstAsksForOne) {
    bool asked = true;
    Launch(kThroughTheBoot, [&] { asked = InterstitialAsked(); });
    EXPECT_FALSE(asked) << "the first launch";
    for (const int launch : {2, 3}) {
        asked = false;
        Launch(kThroughTheBoot, [&] { asked = InterstitialAsked(); });
        EXPECT_TRUE(asked) << "launch " << launch;
    }
}
