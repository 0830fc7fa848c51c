/*
 * Exercises the ads controller against a recording service from the shared fixture: which calls
 * reach the service, what is logged and when a reward is granted. The tests cover the probability
 * gate in front of Play, the handling of unknown names and formats, start-up loading, and the
 * banner placeholder. Each test starts from the same three placements, and those that need the
 * gate replace the probability list themselves.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsCenter.h"
#include "ads/AdsController.h"
#include "ads/AdsFixture.h"
#include "ads/SdkInitializedHandler.h"
#include "platform/base/Log.h"
#include "platform/data/PlatformComponents.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/SystemInfo.h"
#include "platform/ui/RectTransform.h"

namespace {

class AdsControllerTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // The reward placement lists two sources, with "max" second, so a load that reaches
        // max-reward has moved past the first entry.
        table = {Record("banner", AdsType::banner, {"max"}), Record("interstitial", AdsType::interstitial, {"max"}),
                 Record("reward", AdsType::rewarded, {"admob", "max"})};
        ads().Init(table);
    }
    static AdsController& ads() { return AdsController::Instance(); }
    // Replaces the whole list, so categories not named in the call have no entry afterwards. The
    // one chance fills both number fields of a record.
    static void Probabilities(const std::vector<std::pair<std::string, float>>& entries) {
        RemoteConfigJson list;
        for (const auto& [category, chance] : entries) list.remoteConfigDatas.push_back({category, chance, chance});
        Advertisement().Replace(list);
    }
    // Whether an interstitial Play got through the gate: an idle waterfall then starts a load.
    bool InterstitialGotThrough() {
        // The service's call record keeps growing, so only the difference around this Play tells
        // whether a load began.
        const int before = service.Count("LoadInterstitial:max-interstitial");
        ads().Play("interstitial");
        // Drops the load just started, so the waterfall is idle again and the next call can be
        // judged in the same way.
        service.interstitialHandlers.clear();
        ads().interstitialAdsCenter_Ins[0]->CurrendLoadInterstitialdObjcte = nullptr;
        return service.Count("LoadInterstitial:max-interstitial") > before;
    }
};

TEST_F(AdsControllerTest, ProbabilityGateDrawsFromTheSeededGenerator) {
    struct GateCase {
        float chance;
        int threshold;  // shown when the draw is below it
    };
    // The edges matter here: 0 and a negative chance never pass, 1.5 gives a threshold above every
    // draw, and 0.999 must give 99, not 100, so the product is cut down and not rounded.
    const std::vector<GateCase> cases = {{0.7f, 70}, {0.0f, 0}, {-0.5f, 0}, {1.5f, 150}, {0.999f, 99}};
    int drawsAtTheThreshold = 0;
    for (const GateCase& gate : cases) {
        Probabilities({{"interstitial", gate.chance}});
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE("chance " + std::to_string(gate.chance) + ", seed " + std::to_string(seed));
            platform::Engine::Current().Rng().Seed(seed);
            // A second generator with the same seed foretells the draw that Play will make. With
            // chance 0.7, a draw of 69 passes and a draw of 70 does not.
            const int drawn = platform::Random(seed).Range(0, 100);
            drawsAtTheThreshold += drawn == gate.threshold;
            EXPECT_EQ(InterstitialGotThrough(), drawn < gate.threshold);
        }
    }
    // Only a draw equal to the threshold tells "below" from "at or below", so the test insists
    // that at least one seed produced one.
    EXPECT_GT(drawsAtTheThreshold, 0) << "no seed drew a threshold: the boundary went untested";
}

TEST_F(AdsControllerTest, GateAtCertaintyOrWithoutCategoryDrawsNothing) {
    // Four ways to pass without a draw: certainty, an empty list, an entry for another category,
    // and one that differs only in its capital letter, which shows that the match is
    // case-sensitive.
    const std::vector<std::vector<std::pair<std::string, float>>> lists = {
        {{"interstitial", 1.0f}}, {}, {{"reward", 0.0f}}, {{"Interstitial", 0.0f}}};
    for (const auto& list : lists) {
        Probabilities(list);
        platform::Engine::Current().Rng().Seed(5);
        EXPECT_TRUE(InterstitialGotThrough());
        // If Play had drawn, the engine would now be one value ahead and would be compared with
        // the first value of a fresh generator.
        EXPECT_EQ(platform::Engine::Current().Rng().Range(0, 100), platform::Random(5).Range(0, 100));
    }
}

TEST_F(AdsControllerTest, OnlyTheFirstEntryOfACategoryCountsAndPlayKeepsTheList) {
    Probabilities({{"interstitial", 0.0f}, {"interstitial", 1.0f}});
    EXPECT_FALSE(InterstitialGotThrough());
    // The gate only reads the list: both entries are still there after a Play.
    ASSERT_EQ(ads().advertisementData.size(), 2u);
    Probabilities({{"interstitial", 1.0f}, {"interstitial", 0.0f}});
    EXPECT_TRUE(InterstitialGotThrough());
}

TEST_F(AdsControllerTest, StraightPlayIgnoresTheGate) {
    // A chance of 0 blocks Play for certain, so the load that follows can only come from
    // StraightPlay.
    Probabilities({{"reward", 0.0f}});
    ads().Play("reward");
    EXPECT_EQ(service.Count("LoadRewardedAd:max-reward"), 0);
    ads().StraightPlay("reward");
    EXPECT_TRUE(platform::Log::Contains("StraightPlayAds:reward"));
    EXPECT_EQ(service.Count("LoadRewardedAd:max-reward"), 1);
}

TEST_F(AdsControllerTest, NamesWithoutRewardedWaterfallAreNotLoaded) {
    for (const std::string name : {"interstitial", "banner", "nosuch"}) {
        EXPECT_FALSE(ads().IsLoaded(name));
        EXPECT_TRUE(platform::Log::Contains("没有该广告：" + name)) << name;
    }
    // Cleared so that the line count below covers just these three calls and not the lookups
    // above.
    platform::Log::Clear();
    ads().LoadAds("nosuch");
    ads().Play("nosuch");
    ads().LoadAds("banner");
    EXPECT_EQ(platform::Log::Lines().size(), 4u);
    EXPECT_TRUE(platform::Log::Contains("Banner不需要加载"));
    EXPECT_TRUE(service.calls.empty());
}

TEST_F(AdsControllerTest, RecordOfUnknownFormatIsSkipped) {
    // SetUp has already initialised the controller with the usual table, so a new instance is
    // needed for this one.
    AdsController::ResetInstance();
    std::vector<AdsInfo> odd = {Record("odd", static_cast<AdsType>(7), {"max"}),
                                Record("reward", AdsType::rewarded, {"max"})};
    ads().Init(odd);
    EXPECT_EQ(LogCount("未知广告类型"), 1);
    // The odd record comes first, which shows that skipping it does not stop the valid one after
    // it.
    EXPECT_EQ(ads().RewardAdsCenter_Ins.size(), 1u);
    ads().Play("odd");
    EXPECT_TRUE(service.calls.empty());
}

TEST_F(AdsControllerTest, SdkInitializedShowsBannerAndPreloads) {
    SdkInitializedHandler::OnSdkInitialized();
    EXPECT_EQ(service.Count("ShowMediationDebugger"), platform::SystemInfo::IsDebugBuild() ? 1 : 0);
    EXPECT_EQ(service.Count("ShowBanner:max-banner"), 1);
    EXPECT_EQ(service.Count("LoadInterstitial:max-interstitial"), 1);
    EXPECT_EQ(service.Count("LoadRewardedAd:max-reward"), 1);
    // Index 1 is "max" in the reward placement's list of two sources.
    EXPECT_EQ(ads().RewardAdsCenter_Ins[0]->FindIndex, 1);
}

TEST_F(AdsControllerTest, PlayRewardShowsOnlyWhenLoadedAndGrantsOnce) {
    int first = 0;
    // Nothing is loaded yet, so this callback must be dropped and not kept for a later ad; `first`
    // is checked again at the end.
    AdsCenter::Instance().PlayReward([&first] { ++first; });
    EXPECT_TRUE(service.calls.empty());
    EXPECT_EQ(first, 0);

    ads().LoadAds("reward");
    service.RewardedLoaded("max-reward");
    service.ready.insert("max-reward");
    int second = 0;
    AdsCenter::Instance().PlayReward([&second] { ++second; });
    EXPECT_EQ(service.Count("ShowRewardedAd:max-reward"), 1);
    service.RewardReceived("max-reward");
    // The service reports the same reward twice, and the second report must not grant it again.
    service.RewardReceived("max-reward");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsControllerTest, BannerPlaceholderHeightFollowsTheScreen) {
    // The height moves in steps and has a floor: a screen of 0 gets the same 112.5 as one of 200.
    // NaN fails every ordered comparison and is expected to get the largest height.
    const std::vector<std::pair<float, float>> cases = {{200.0f, 112.5f},
                                                        {500.0f, 168.75f},
                                                        {2400.0f, 202.5f},
                                                        {0.0f, 112.5f},
                                                        {std::numeric_limits<float>::quiet_NaN(), 202.5f}};
    for (const auto& [screen, height] : cases)
        EXPECT_FLOAT_EQ(AdsController::BannerImageHeight(screen), height) << screen;
}

TEST_F(AdsControllerTest, BannerPlaceholderStaysUntilTheBannerShows) {
    // The placeholder is built from real assets, so the root, an empty template cache and the
    // platform's components must be in place before MakeBannerImage.
    platform::Resources::SetRoot(REX_ASSETS);
    platform::Templates::ClearCache();
    RegisterPlatformComponents();
    platform::SceneObject& top = platform::Engine::Current().Root().CreateChild("Top");
    ads().MakeBannerImage(top, 500.0f);
    ASSERT_NE(ads().BannerImage, nullptr);
    EXPECT_EQ(ads().BannerImage->GetComponent<platform::RectTransform>()->sizeDelta.y, 168.75f);

    // A banner stopped by the gate leaves the placeholder up; with the list emptied, the next Play
    // passes and hides it.
    Probabilities({{"banner", 0.0f}});
    ads().Play("banner");
    EXPECT_TRUE(ads().BannerImage->ActiveSelf());
    Probabilities({});
    ads().Play("banner");
    EXPECT_FALSE(ads().BannerImage->ActiveSelf());
    platform::Templates::ClearCache();
}

}  // namespace
