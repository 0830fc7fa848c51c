/*
 * Starts the game manager on a recording ad service that is set to be ready at once, then checks
 * by the start of each recorded call that the banner and the two preloads were asked for once
 * each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "ads/AdsFixture.h"
#include "app/ComponentTypes.h"
#include "core/VellGameManager.h"
#include "platform/data/Resources.h"

namespace {

class SdkStartTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        platform::Resources::SetRoot(REX_ASSETS);
        RegisterComponentTypes();
    }
    int CallsStartingWith(std::string_view prefix) const {
        // What follows the colon is left open: "LoadInterstitial:max-interstitial" counts for the
        // prefix "LoadInterstitial:".
        return static_cast<int>(std::count_if(service.calls.begin(), service.calls.end(),
                                              [prefix](const std::string& call) { return call.starts_with(prefix); }));
    }
    void TearDown() override {
        VellGameManager::ResetInstance();
        AdsFixture::TearDown();
    }
};

}  // namespace

TEST_F(SdkStartTest, AServiceReadyTheMomentItStartsStillShowsTheBannerAndPreloads) {
    service.readyAtOnce = true;
    VellGameManager::Instance().Init();
    ASSERT_EQ(service.Count("Initialize"), 1);
    for (const char* heard : {"ShowBanner:", "LoadInterstitial:", "LoadRewardedAd:"}) {
        EXPECT_EQ(CallsStartingWith(heard), 1) << heard;
    }
}
