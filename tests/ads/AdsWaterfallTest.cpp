/*
 * Drives the rewarded, interstitial and banner waterfalls against the fake ad service. A test
 * initialises a centre from a record, calls RequestFunc or Play, fires service events by hand,
 * then checks the ad being loaded, FindIndex, the recorded calls and the log. In these records
 * "max" is the source that reaches the service; "admob", "csj" and "audiencenetwork" are passed
 * over within the same call. Nothing here waits, since each event runs its handlers before it
 * returns.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsCenter.h"
#include "ads/AdsController.h"
#include "ads/AdsFixture.h"
#include "ads/BannerAdsCenter.h"
#include "ads/InterstitialAdsCenter.h"
#include "ads/RewardAdsCenter.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

using AdsWaterfallTest = AdsFixture;

struct WalkCase {
    std::vector<std::string> sources;
    int askedIndex;  // -1: the walk ran dry within the request
};

// The number of placeholders ahead of "max" is the expected index: {"csj", "audiencenetwork",
// "max"} passes 0 and 1 and stops at 2. The last row has no "max", so nothing is left loading and
// FindIndex is back at 0.
const std::vector<WalkCase> kWalks = {
    {{"max"}, 0},
    {{"admob", "max"}, 1},
    {{"csj", "audiencenetwork", "max"}, 2},
    {{"admob", "csj", "audiencenetwork"}, -1},
};

TEST_F(AdsWaterfallTest, RewardedRequestWalksPastPlaceholdersWithinOneRequest) {
    for (const WalkCase& walk : kWalks) {
        SCOPED_TRACE(walk.sources.back() + " after " + std::to_string(walk.sources.size() - 1) + " sources");
        // The log and the service outlive an iteration, so both are cleared here; otherwise the
        // exact counts and call lists below would include the previous walk.
        platform::Log::Clear();
        service.calls.clear();
        RewardAdsCenter reward;
        reward.Init(Record("reward", AdsType::rewarded, walk.sources));
        reward.RequestFunc();
        if (walk.askedIndex < 0) {
            EXPECT_EQ(reward.CurrendLoadRewardObjcte, nullptr);
            EXPECT_EQ(reward.FindIndex, 0);
            // The dry line comes once per walk, not once per source: three placeholders still give
            // a count of 1.
            EXPECT_EQ(LogCount("当前激励全部广告均无填充"), 1);
            EXPECT_TRUE(service.calls.empty());
        } else {
            EXPECT_EQ(reward.CurrendLoadRewardObjcte, reward.AllRewardAds[static_cast<size_t>(walk.askedIndex)].get());
            EXPECT_EQ(reward.FindIndex, walk.askedIndex);
            EXPECT_EQ(service.calls, std::vector<std::string>{"LoadRewardedAd:max-reward"});
            service.rewardedHandlers.clear();  // this waterfall ends with the iteration
        }
        EXPECT_EQ(reward.LoadCompleteRewardObjcte, nullptr);
    }
}

TEST_F(AdsWaterfallTest, InterstitialWalksLikeTheRewardedOneWithItsOwnDryLine) {
    InterstitialAdsCenter interstitial;
    interstitial.Init(Record("interstitial", AdsType::interstitial, {"csj", "max"}));
    // Play with nothing loaded starts the request itself, so no RequestFunc is needed first.
    interstitial.Play();
    EXPECT_TRUE(platform::Log::Contains("广告没有"));
    EXPECT_EQ(interstitial.FindIndex, 1);
    EXPECT_EQ(service.calls, std::vector<std::string>{"LoadInterstitial:max-interstitial"});

    // "max" is the last source, so its failure runs the walk dry. A count of exactly 1 also shows
    // that passing "csj" earlier did not log the dry line.
    service.InterstitialLoadFailed("max-interstitial");
    EXPECT_EQ(LogCount("当前全部广告均无填充"), 1);
    EXPECT_EQ(interstitial.CurrendLoadInterstitialdObjcte, nullptr);
    EXPECT_TRUE(service.interstitialHandlers.empty());
}

TEST_F(AdsWaterfallTest, RecordWithoutUsableSourceLogsOnceAndStaysIdle) {
    RewardAdsCenter reward;
    reward.Init(Record("reward", AdsType::rewarded, {"unity"}));
    InterstitialAdsCenter interstitial;
    interstitial.Init(Record("interstitial", AdsType::interstitial, {}));
    BannerAdsCenter banner;
    banner.Init(Record("banner", AdsType::banner, {"unity"}));
    EXPECT_TRUE(platform::Log::Contains("未知激励广告平台：unity"));

    // The second round repeats the same calls to show that an idle waterfall does not complain
    // again.
    for (int i = 0; i < 2; ++i) {
        reward.RequestFunc();
        reward.Play();
        interstitial.Play();
        banner.RequestFunc();
    }
    // Eight calls leave three errors in total, one per waterfall. The log was cleared before the
    // game manager was created, so an error from loading that would count here too.
    int errors = 0;
    for (const platform::LogLine& line : platform::Log::Lines()) errors += line.level == platform::LogLevel::Error;
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(reward.CurrendLoadRewardObjcte, nullptr);
    EXPECT_EQ(interstitial.CurrendLoadInterstitialdObjcte, nullptr);
    EXPECT_EQ(banner.CurrendLoadBannerObjcte, nullptr);
    EXPECT_TRUE(service.calls.empty());
}

TEST_F(AdsWaterfallTest, RewardedAdWatchedToTheEndGrantsOnceThenReloads) {
    RewardAdsCenter reward;
    reward.Init(Record("reward", AdsType::rewarded, {"admob", "max"}));
    reward.RequestFunc();
    service.RewardedLoaded("max-reward");
    ASSERT_TRUE(reward.IsLoaded());
    // A fill puts the walk back at the first source, although the ad that filled sits at index 1.
    EXPECT_EQ(reward.FindIndex, 0);

    int granted = 0;
    AdsCenter::Instance().RewardEvemt = [&granted] { ++granted; };
    // Being loaded is not enough for Play: the service must also report the id as ready at that
    // moment.
    service.ready.insert("max-reward");
    reward.Play();
    EXPECT_EQ(service.Count("ShowRewardedAd:max-reward"), 1);
    service.RewardReceived("max-reward");
    // The service may report the reward twice for one showing; the second report must not grant
    // again.
    service.RewardReceived("max-reward");
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(platform::Log::Contains("领取广告奖励：reward"));

    // Time is stopped first so that the check below proves closing the ad sets the scale back to
    // 1.
    platform::Engine::Current().Clock().SetTimeScale(0.0f);
    service.RewardedHidden("max-reward");
    EXPECT_TRUE(platform::Log::Contains("关闭广告"));
    EXPECT_EQ(platform::Engine::Current().Clock().TimeScale(), 1.0f);
    EXPECT_FALSE(reward.IsLoaded());
    // Closing starts a new walk from 0, which passes "admob" and settles on "max" at 1. The load
    // count of 2 is the first request plus this reload.
    EXPECT_EQ(reward.FindIndex, 1);
    EXPECT_EQ(service.Count("LoadRewardedAd:max-reward"), 2);
    // The reload must not stack a second subscription on the first, or one event would be handled
    // twice.
    EXPECT_EQ(service.rewardedHandlers.size(), 1u);
}

TEST_F(AdsWaterfallTest, RewardedAdThatEndsWithoutRewardGrantsNothingAndReloads) {
    // Both endings are fired without a RewardReceived before them, so neither may grant, and both
    // must start the next load.
    for (bool failsToDisplay : {false, true}) {
        SCOPED_TRACE(failsToDisplay ? "failed to display" : "closed early");
        platform::Log::Clear();
        RewardAdsCenter reward;
        reward.Init(Record("reward", AdsType::rewarded, {"max"}));
        reward.RequestFunc();
        service.RewardedLoaded("max-reward");
        int granted = 0;
        // Set again in each pass, because the lambda refers to that pass's own counter.
        AdsCenter::Instance().RewardEvemt = [&granted] { ++granted; };
        if (failsToDisplay)
            service.RewardedFailedToDisplay("max-reward");
        else
            service.RewardedHidden("max-reward");
        EXPECT_TRUE(platform::Log::Contains(failsToDisplay ? "播放失败" : "关闭广告"));
        EXPECT_EQ(granted, 0);
        EXPECT_FALSE(reward.IsLoaded());
        EXPECT_EQ(reward.CurrendLoadRewardObjcte, reward.AllRewardAds[0].get());
        EXPECT_EQ(service.rewardedHandlers.size(), 1u);
        service.rewardedHandlers.clear();  // this waterfall ends with the iteration
    }
}

TEST_F(AdsWaterfallTest, PlayWhileLoadingIsDroppedAndNotShownOnFill) {
    RewardAdsCenter reward;
    reward.Init(Record("reward", AdsType::rewarded, {"max"}));
    // The first Play starts the load. The second Play and the RequestFunc find it running and each
    // log one line, hence 2 for three calls.
    reward.Play();
    reward.Play();
    reward.RequestFunc();
    EXPECT_EQ(LogCount("正在加载激励广告"), 2);
    // The id is ready before the fill arrives, so readiness cannot be what keeps the ad from
    // showing: the earlier presses were simply not remembered.
    service.ready.insert("max-reward");
    service.RewardedLoaded("max-reward");
    EXPECT_EQ(service.Count("ShowRewardedAd:max-reward"), 0);
    // With an ad in hand a request only logs, and the load count stays at 1.
    reward.RequestFunc();
    EXPECT_TRUE(platform::Log::Contains("有加载好的激励广告"));
    EXPECT_EQ(service.Count("LoadRewardedAd:max-reward"), 1);
}

TEST_F(AdsWaterfallTest, LoadedAdNoLongerReadyIsNotShownAndStaysLoaded) {
    InterstitialAdsCenter interstitial;
    interstitial.Init(Record("interstitial", AdsType::interstitial, {"max"}));
    interstitial.RequestFunc();
    service.InterstitialLoaded("max-interstitial");
    // The ready set is still empty, so Play finds the loaded ad but does not show it. The ad is
    // kept, and the same one is shown once the id becomes ready.
    interstitial.Play();
    EXPECT_TRUE(platform::Log::Contains("广告有"));
    EXPECT_EQ(service.Count("ShowInterstitial:max-interstitial"), 0);
    EXPECT_NE(interstitial.LoadCompleteInterstitialObjcte, nullptr);

    service.ready.insert("max-interstitial");
    interstitial.Play();
    EXPECT_EQ(service.Count("ShowInterstitial:max-interstitial"), 1);
    // Closing releases the shown ad and requests the next, which makes the second load.
    service.InterstitialHidden("max-interstitial");
    EXPECT_EQ(interstitial.LoadCompleteInterstitialObjcte, nullptr);
    EXPECT_EQ(service.Count("LoadInterstitial:max-interstitial"), 2);
    EXPECT_EQ(service.interstitialHandlers.size(), 1u);
}

TEST_F(AdsWaterfallTest, OneSubscriptionAfterAFailedLoadAndALaterRequest) {
    RewardAdsCenter reward;
    reward.Init(Record("reward", AdsType::rewarded, {"max"}));
    reward.RequestFunc();
    EXPECT_EQ(service.rewardedHandlers.size(), 1u);
    // A failed load gives up its subscription, so the count goes 1, 0, 1 over the test instead of
    // growing with each request.
    service.RewardedLoadFailed("max-reward");
    EXPECT_TRUE(service.rewardedHandlers.empty());
    reward.RequestFunc();
    EXPECT_EQ(service.rewardedHandlers.size(), 1u);
    EXPECT_EQ(service.Count("LoadRewardedAd:max-reward"), 2);
}

TEST_F(AdsWaterfallTest, BannerPassesPlaceholderThenShowsMaxBannerOnce) {
    platform::SceneObject placeholder("BannerImage");
    // The controller is given the address of a local object, so the placeholder has to outlive the
    // banner's request.
    AdsController::Instance().BannerImage = &placeholder;
    BannerAdsCenter banner;
    banner.Init(Record("banner", AdsType::banner, {"csj", "max"}));
    banner.RequestFunc();
    EXPECT_TRUE(platform::Log::Contains("是否找到BannerFalse"));
    // The whole list is compared, so the order counts: the banner is created and configured before
    // it is shown. The colour text is the sum of red, green and blue, then alpha, so this is
    // opaque black.
    EXPECT_EQ(service.calls, (std::vector<std::string>{
                                 "CreateBanner:max-banner",
                                 "SetBannerExtraParameter:max-banner:adaptive_banner=true",
                                 "SetBannerBackgroundColor:max-banner:0.000000,1.000000",
                                 "ShowBanner:max-banner",
                             }));
    EXPECT_FALSE(placeholder.ActiveSelf());

    // A further request only logs and does not show the banner again.
    banner.RequestFunc();
    EXPECT_TRUE(platform::Log::Contains("正在加载Banner广告"));
    EXPECT_EQ(service.Count("ShowBanner:max-banner"), 1);
}

TEST_F(AdsWaterfallTest, BannerIgnoresFillReportsOnceDelivered) {
    BannerAdsCenter banner;
    banner.Init(Record("banner", AdsType::banner, {"max", "admob"}));
    banner.RequestFunc();
    // The fill is reported straight to the adapter. Once it is delivered, a later "no fill" must
    // neither drop the banner nor move the walk on to "admob" at index 1.
    banner.AllBannerAds[0]->IsFill(true);
    ASSERT_TRUE(banner.IsLoaded);
    banner.AllBannerAds[0]->IsFill(false);
    EXPECT_EQ(banner.LoadCompleteBannerObjcte, banner.AllBannerAds[0].get());
    EXPECT_EQ(banner.FindIndex, 0);
}

}  // namespace
