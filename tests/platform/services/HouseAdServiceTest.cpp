/*
 * Drives the house ad service by hand, with no real time passing: a test calls the service, moves
 * its clock with Update and runs the main-thread queue that carries its events. The fixture
 * subscribes a recorder for each ad format, which turns an event into a short text in one shared
 * list. Tests compare that list with the expected texts, so the order of events is checked as well
 * as their presence. The queue is shared by the whole process, so it is drained before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/MainThreadQueue.h"
#include "platform/services/HouseAdService.h"

namespace {

using platform::AdMediation;
using platform::HouseAdService;
using platform::MainThreadQueue;
using Outcome = HouseAdService::Outcome;

constexpr float kDelay = 0.5f;
// The middle of the button set in TestAd: 620 + 64 / 2 = 652 and 40 + 64 / 2 = 72.
const glm::vec2 kCloseButtonCentre{652.0f, 72.0f};

// An ad with its close button in the top right corner and a reward of its own; nothing else
// of it is looked at here.
platform::HouseAdContent TestAd() {
    platform::HouseAdContent ad;
    ad.closeButton.where = {620.0f, 40.0f, 64.0f, 64.0f};
    ad.reward = {"gems", 3};
    return ad;
}

class HouseAdServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::RunPending();  // nothing left over from other tests
        interstitialToken_ = ads_.SubscribeInterstitial(Recorder("interstitial"));
        rewardedToken_ = ads_.SubscribeRewarded(Recorder("rewarded"));
    }

    // The format goes in front of each text, so one list tells both formats apart: a failed
    // interstitial load reads "interstitial loadFailed i1 204". A display failure is recorded
    // without its code.
    AdMediation::FormatHandlers Recorder(const std::string& format) {
        AdMediation::FormatHandlers handlers;
        handlers.loaded = [this, format](const std::string& id) { events_.push_back(format + " loaded " + id); };
        handlers.loadFailed = [this, format](const std::string& id, int code) {
            events_.push_back(format + " loadFailed " + id + " " + std::to_string(code));
        };
        handlers.failedToDisplay = [this, format](const std::string& id, int) {
            events_.push_back(format + " failedToDisplay " + id);
        };
        handlers.hidden = [this, format](const std::string& id) { events_.push_back(format + " hidden " + id); };
        handlers.rewardReceived = [this, format](const std::string& id, const AdMediation::Reward& reward) {
            events_.push_back(format + " reward " + id);
            reward_ = reward;
        };
        return handlers;
    }

    // One frame of the host: the service's clock, then the work it posted.
    void Frame(float seconds) {
        // The clock goes first: an event that Update posts is then delivered in this same frame
        // and not in the next.
        ads_.Update(seconds);
        MainThreadQueue::RunPending();
    }

    // Empties the list as it hands it over, so each check sees just the events since the last one.
    std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }

    // Lets a whole fill delay pass in one frame and throws the "loaded" event away, so a test
    // starts with a ready ad and an empty list. It relies on the fill being on.
    void LoadReady(bool rewarded, const std::string& id) {
        rewarded ? ads_.LoadRewardedAd(id) : ads_.LoadInterstitial(id);
        Frame(kDelay);
        TakeEvents();
    }

    HouseAdService ads_{kDelay, TestAd()};
    std::vector<std::string> events_;
    AdMediation::Reward reward_;
    AdMediation::Token interstitialToken_ = 0;
    AdMediation::Token rewardedToken_ = 0;
};

TEST_F(HouseAdServiceTest, SdkInitialisedComesOnceOnALaterFrameAndReachesLateHandlers) {
    int early = 0;
    int late = 0;
    ads_.OnSdkInitialized([&] { ++early; });
    ads_.Initialize();
    ads_.Initialize();
    EXPECT_EQ(early, 0) << "the event must wait for the main-thread queue";
    MainThreadQueue::RunPending();
    // The second run would deliver a duplicate, had the second Initialize posted one.
    MainThreadQueue::RunPending();
    EXPECT_EQ(early, 1);

    // Subscribed after the event went out, this handler still gets a call of its own, and the
    // early one is not called again.
    ads_.OnSdkInitialized([&] { ++late; });
    MainThreadQueue::RunPending();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(early, 1);
}

TEST_F(HouseAdServiceTest, LoadAnswersAfterTheFillDelayWithFillOrNoFill) {
    ads_.LoadRewardedAd("r1");
    ads_.LoadRewardedAd("r1");  // a second ask while loading gives no second answer
    // 0.4 s of the 0.5 s have passed here; the next frame adds 0.15 s and takes the load past its
    // end.
    Frame(kDelay * 0.8f);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(ads_.IsRewardedAdReady("r1"));
    Frame(kDelay * 0.3f);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rewarded loaded r1"});
    EXPECT_TRUE(ads_.IsRewardedAdReady("r1"));
    // Ready is kept by format as well as by id: "r1" was loaded as a rewarded ad only.
    EXPECT_FALSE(ads_.IsInterstitialReady("r1"));

    ads_.SetFill(false);
    ads_.LoadInterstitial("i1");
    Frame(kDelay);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"interstitial loadFailed i1 204"});
    EXPECT_FALSE(ads_.IsInterstitialReady("i1"));
}

// A window asleep wakes for the service's next change: the shortest load left, at once while an
// ad shows (its countdown runs), never while nothing is under way.
TEST_F(HouseAdServiceTest, SecondsUntilDueNamesTheNextChangeOfItsTimers) {
    EXPECT_TRUE(std::isinf(ads_.SecondsUntilDue())) << "nothing loads";
    ads_.LoadRewardedAd("r1");
    Frame(kDelay * 0.4f);
    ads_.LoadInterstitial("i1");
    // After the 0.2 s frame the rewarded load has 0.3 s left and the new interstitial its full 0.5
    // s, so the smaller one counts. The next frame uses up that 0.3 s and leaves the interstitial
    // 0.2 s.
    EXPECT_NEAR(ads_.SecondsUntilDue(), kDelay * 0.6f, 1e-5) << "the rewarded load ends first";
    Frame(kDelay * 0.6f);
    EXPECT_NEAR(ads_.SecondsUntilDue(), kDelay * 0.4f, 1e-5) << "then the interstitial's";
    Frame(kDelay * 0.4f);
    EXPECT_TRUE(std::isinf(ads_.SecondsUntilDue())) << "both loaded";
    ads_.ShowRewardedAd("r1");
    EXPECT_EQ(ads_.SecondsUntilDue(), 0.0) << "an ad shows";
}

TEST_F(HouseAdServiceTest, AShownAdEndsByItselfAsItsOutcomeSays) {
    struct Case {
        bool rewarded;
        Outcome outcome;
        std::vector<std::string> events;
    };
    // The reward must come before "hidden". An interstitial pays nothing, so watching and closing
    // look alike for it, and an ad that failed to display is never reported as hidden.
    const Case cases[] = {
        {true, Outcome::Watch, {"rewarded reward ad", "rewarded hidden ad"}},
        {true, Outcome::Close, {"rewarded hidden ad"}},
        {true, Outcome::Fail, {"rewarded failedToDisplay ad"}},
        {false, Outcome::Watch, {"interstitial hidden ad"}},
        {false, Outcome::Close, {"interstitial hidden ad"}},
        {false, Outcome::Fail, {"interstitial failedToDisplay ad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rewarded ? "rewarded " : "interstitial ") +
                     std::to_string(static_cast<int>(c.outcome)));
        LoadReady(c.rewarded, "ad");
        ads_.SetNextOutcome(c.outcome);
        c.rewarded ? ads_.ShowRewardedAd("ad") : ads_.ShowInterstitial("ad");
        // Showing uses the ad up at once, before a frame has passed, which is why each case loads
        // it anew.
        EXPECT_FALSE(c.rewarded ? ads_.IsRewardedAdReady("ad") : ads_.IsInterstitialReady("ad"));
        const float countdown = c.rewarded ? HouseAdService::kRewardedSeconds : HouseAdService::kInterstitialSeconds;
        // Stops 0.1 s short of the countdown; the 0.2 s frame below then ends 0.1 s past it.
        Frame(countdown - 0.1f);
        // A failure need not wait for the countdown, so nothing is checked here. Its event is left
        // in the list for the comparison after the second frame.
        if (c.outcome != Outcome::Fail) {
            EXPECT_TRUE(TakeEvents().empty()) << "ended before its countdown";
            EXPECT_TRUE(ads_.TakesPointer());
        }
        Frame(0.2f);
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_FALSE(ads_.IsShowing());
        EXPECT_FALSE(ads_.TakesPointer());
    }
}

TEST_F(HouseAdServiceTest, TheOutcomeHoldsForOneAdOnly) {
    LoadReady(true, "ad");
    ads_.SetNextOutcome(Outcome::Close);
    ads_.ShowRewardedAd("ad");
    Frame(HouseAdService::kRewardedSeconds);
    TakeEvents();
    // The second ad is given no outcome, so it must be watched to its end and pay, although the
    // one before it was closed.
    LoadReady(true, "ad");
    ads_.ShowRewardedAd("ad");
    Frame(HouseAdService::kRewardedSeconds);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"rewarded reward ad", "rewarded hidden ad"}));
}

TEST_F(HouseAdServiceTest, AWatchedRewardedAdGrantsTheRewardItsContentNames) {
    LoadReady(true, "ad");
    ads_.ShowRewardedAd("ad");
    Frame(HouseAdService::kRewardedSeconds);
    ASSERT_EQ(TakeEvents(), (std::vector<std::string>{"rewarded reward ad", "rewarded hidden ad"}));
    EXPECT_EQ(reward_.label, "gems");
    EXPECT_EQ(reward_.amount, 3);
}

TEST_F(HouseAdServiceTest, ShowingAnAdThatIsNotReadyFailsToDisplay) {
    ads_.ShowRewardedAd("never-loaded");
    // The queue alone is enough: the refusal is posted by the show call and does not wait for
    // Update.
    MainThreadQueue::RunPending();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rewarded failedToDisplay never-loaded"});
    EXPECT_FALSE(ads_.IsShowing());

    LoadReady(true, "a");
    LoadReady(false, "b");
    ads_.ShowRewardedAd("a");
    // Both ads are ready, so the only reason for a refusal is that "a" is on the screen. "a"
    // itself reports nothing, as its clock has not moved.
    ads_.ShowInterstitial("b");  // one full-screen ad at a time
    MainThreadQueue::RunPending();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"interstitial failedToDisplay b"});
}

TEST_F(HouseAdServiceTest, InAWindowTheCloseButtonEndsTheAdPaysOnlyAfterTheCountdownAndClosesAnInterstitialOnlyThen) {
    ads_.SetEndsByItself(false);
    LoadReady(true, "ad");
    ads_.ShowRewardedAd("ad");
    // One second past the countdown, where an ad that ends by itself would be gone.
    Frame(HouseAdService::kRewardedSeconds + 1.0f);
    // The button covers x 620 to 684 and y 40 to 104, so this point is well outside it.
    ads_.Press({360.0f, 640.0f});  // on the card, not the button
    MainThreadQueue::RunPending();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(ads_.IsShowing()) << "a window ad waits for its close button";
    ads_.Press(kCloseButtonCentre);
    MainThreadQueue::RunPending();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"rewarded reward ad", "rewarded hidden ad"}));

    LoadReady(true, "ad");
    ads_.ShowRewardedAd("ad");
    // Too short for the countdown to run out, so the close button ends the ad without a reward.
    Frame(1.0f);
    ads_.Press(kCloseButtonCentre);
    MainThreadQueue::RunPending();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rewarded hidden ad"}) << "closed early: no reward";

    // "Ends in 3" means it: an interstitial's close button works only once the count is out.
    LoadReady(false, "i");
    ads_.ShowInterstitial("i");
    Frame(HouseAdService::kInterstitialSeconds - 0.5f);
    ads_.Press(kCloseButtonCentre);
    MainThreadQueue::RunPending();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(ads_.IsShowing()) << "pressed with half a second to go";
    // Brings the count to exactly its full length, from which moment the same press counts.
    Frame(0.5f);
    ads_.Press(kCloseButtonCentre);
    MainThreadQueue::RunPending();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"interstitial hidden i"});
}

TEST_F(HouseAdServiceTest, HandlersChangedDuringAnEventAreHonoured) {
    int removedCalls = 0;
    int addedCalls = 0;
    AdMediation::FormatHandlers remover;
    // Filled in only after the remover is subscribed. The remover holds it by reference and so
    // reads the final token when the event comes.
    AdMediation::Token victim = 0;
    remover.loaded = [&](const std::string&) {
        ads_.UnsubscribeRewarded(victim);
        AdMediation::FormatHandlers added;
        added.loaded = [&](const std::string&) { ++addedCalls; };
        ads_.SubscribeRewarded(added);
    };
    AdMediation::FormatHandlers removed;
    removed.loaded = [&](const std::string&) { ++removedCalls; };
    // The order matters: the remover must have its turn before the handler it takes away, or that
    // one would already have been called.
    ads_.SubscribeRewarded(remover);
    victim = ads_.SubscribeRewarded(removed);
    // Takes the fixture's own recorder off the rewarded format.
    ads_.UnsubscribeRewarded(rewardedToken_);

    LoadReady(true, "ad");
    EXPECT_EQ(removedCalls, 0) << "unsubscribed before its turn";
    EXPECT_EQ(addedCalls, 0) << "subscribed after the event went out";
    EXPECT_TRUE(events_.empty());
}

TEST_F(HouseAdServiceTest, EventsPostedBeforeTheServiceWentAwayStayQuiet) {
    int calls = 0;
    {
        // The delay is zero, so an Update of no time is enough to end the load. Its event is then
        // still in the queue when the service is destroyed at the end of this block.
        HouseAdService gone(0.0f, TestAd());
        AdMediation::FormatHandlers handlers;
        handlers.loaded = [&](const std::string&) { ++calls; };
        gone.SubscribeInterstitial(handlers);
        gone.LoadInterstitial("i");
        gone.Update(0.0f);
    }
    // Runs what the dead service left behind; the count lives outside the block, so a call that
    // did come would be seen.
    MainThreadQueue::RunPending();
    EXPECT_EQ(calls, 0);
}

}  // namespace
