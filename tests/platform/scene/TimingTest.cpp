/*
 * Checks the frame clock and the scheduler of delayed calls that reads it. The clock turns real
 * frame lengths into scaled game time, and the scheduler's due times are set in that scaled time,
 * so a scale of zero holds them back. Each frame advances the clock first and then runs the
 * scheduler, which makes the calls that have come due. Calls are filed under an owner and a name
 * for cancelling, and the tests record the labels of those that ran.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/FrameClock.h"
#include "platform/scene/Scheduler.h"

namespace platform {
namespace {

TEST(FrameClockTest, FrameTimeFollowsTheTimeScale) {
    FrameClock clock;
    clock.Advance(0.5f);
    clock.SetTimeScale(2.0f);
    clock.Advance(0.25f);
    // At scale 2 a frame of 0.25 counts as 0.5, which brings the time from 0.5 to 1.0. These
    // fractions are exact in binary, so plain equality works.
    EXPECT_EQ(clock.DeltaTime(), 0.5f);
    EXPECT_EQ(clock.UnscaledDeltaTime(), 0.25f);
    EXPECT_EQ(clock.Time(), 1.0f);
    EXPECT_EQ(clock.FrameCount(), 2u);

    clock.SetTimeScale(-3.0f);
    // A negative scale is held at zero, so time cannot run backwards. Frames are still counted
    // while it stands still.
    EXPECT_EQ(clock.TimeScale(), 0.0f);
    clock.Advance(0.25f);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_EQ(clock.Time(), 1.0f);
    EXPECT_EQ(clock.FrameCount(), 3u);
}

constexpr float kFrame = 0.25f;
constexpr uint64_t kOwner = 1;
constexpr uint64_t kOtherOwner = 2;

class SchedulerTest : public ::testing::Test {
protected:
    void Frame() {
        clock.Advance(kFrame);
        scheduler.Run(clock);
    }
    std::function<void()> Record(std::string label) {
        // Copies the label, since the call runs long after Record has returned.
        return [this, label] { ran.push_back(label); };
    }

    FrameClock clock;
    Scheduler scheduler{clock};
    std::vector<std::string> ran;
};

TEST_F(SchedulerTest, RunsDueCallsEarliestFirstTiesInOrderAdded) {
    scheduler.Add(kOwner, "a", 0.5f, Record("a"));
    scheduler.Add(kOwner, "b", 0.25f, Record("b"));
    scheduler.Add(kOtherOwner, "c", 0.5f, Record("c"));
    scheduler.Add(kOwner, "d", 0.25f, Record("d"));
    scheduler.Add(kOwner, "e", 0.0f, Record("e"));
    // A single large advance makes the five calls due together, so the order comes from their due
    // times: e at 0, b and d at 0.25, a and c at 0.5. Ties keep the order of adding, even across
    // owners.
    clock.Advance(1.0f);
    scheduler.Run(clock);
    EXPECT_EQ(ran, (std::vector<std::string>{"e", "b", "d", "a", "c"}));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(SchedulerTest, CallRunsOnTheFirstRunAtOrAfterItsDueTime) {
    struct Case {
        float delay;
        int runsUntilCalled;  // counting the run of the frame it was added in
    };
    // The calls are added at time 0.5. A delay of 0.3 is due at 0.8, and the runs see 0.5, 0.75
    // and 1.0, so the third one makes the call. A delay of 0 is met by the first run, in the frame
    // it was added.
    for (const Case& c : {Case{0.0f, 1}, Case{0.25f, 2}, Case{0.3f, 3}, Case{0.5f, 3}, Case{1.0f, 5}}) {
        SCOPED_TRACE(c.delay);
        FrameClock frameClock;
        Scheduler delayed(frameClock);
        frameClock.Advance(kFrame);
        // Moves the clock off zero, so that a due time counted from zero instead of from now would
        // show as a call made too early.
        frameClock.Advance(kFrame);
        // Added as a component's per-frame step would: after the clock moved, before the run.
        bool called = false;
        delayed.Add(kOwner, "call", c.delay, [&] { called = true; });
        int runs = 0;
        // The clock advances after each run, so the first run still sees the time at which the
        // call was added.
        for (; runs < 10 && !called; frameClock.Advance(kFrame)) {
            EXPECT_TRUE(delayed.IsPending(kOwner, "call"));
            delayed.Run(frameClock);
            ++runs;
        }
        EXPECT_EQ(runs, c.runsUntilCalled);
        EXPECT_FALSE(delayed.IsPending(kOwner, "call"));
    }
}

TEST_F(SchedulerTest, CancelDropsOnlyTheCallsItNames) {
    struct Case {
        const char* what;
        std::function<void(Scheduler&)> cancel;
        std::vector<std::string> stillRun;
    };
    const std::vector<Case> cases = {
        {"by name", [](Scheduler& s) { s.Cancel(kOwner, "a"); }, {"own b", "other a"}},
        {"all of one owner", [](Scheduler& s) { s.CancelAll(kOwner); }, {"other a"}},
        {"unknown name", [](Scheduler& s) { s.Cancel(kOwner, "z"); }, {"own a", "own a again", "own b", "other a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ran.clear();
        scheduler.Add(kOwner, "a", 0.25f, Record("own a"));
        scheduler.Add(kOwner, "a", 0.25f, Record("own a again"));
        scheduler.Add(kOwner, "b", 0.25f, Record("own b"));
        scheduler.Add(kOtherOwner, "a", 0.25f, Record("other a"));
        c.cancel(scheduler);
        EXPECT_EQ(scheduler.PendingCount(), c.stillRun.size());
        // Runs whatever the cancel left, so the next case starts with nothing pending on the
        // shared scheduler.
        Frame();
        EXPECT_EQ(ran, c.stillRun);
    }
}

TEST_F(SchedulerTest, CallCancelledByAnEarlierCallOfTheSameRunDoesNotRun) {
    scheduler.Add(kOwner, "first", 0.0f, [&] {
        ran.push_back("first");
        // Both victims are due in this very run and come after this call, so the run has to
        // respect cancellations made after it began.
        scheduler.Cancel(kOwner, "by name");
        scheduler.CancelAll(kOtherOwner);
    });
    scheduler.Add(kOwner, "by name", 0.0f, Record("by name"));
    scheduler.Add(kOtherOwner, "by owner", 0.0f, Record("by owner"));
    scheduler.Add(kOwner, "kept", 0.0f, Record("kept"));
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "kept"}));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(SchedulerTest, CallAddedWhileRunningWaitsForALaterRun) {
    // If a run also took calls added during it, a call that adds itself again without delay would
    // keep that run from ending.
    scheduler.Add(kOwner, "outer", 0.0f, [&] {
        scheduler.Add(kOwner, "no delay", 0.0f, Record("no delay"));
        scheduler.Add(kOwner, "past", -1.0f, Record("past"));
        scheduler.Add(kOwner, "withdrawn", 0.0f, Record("withdrawn"));
        scheduler.Cancel(kOwner, "withdrawn");
    });
    Frame();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(scheduler.IsPending(kOwner, "no delay"));
    EXPECT_FALSE(scheduler.IsPending(kOwner, "withdrawn"));
    EXPECT_EQ(scheduler.PendingCount(), 2u);
    Frame();
    // "past" was added second but is due a full second earlier, so a negative delay does count in
    // the ordering.
    EXPECT_EQ(ran, (std::vector<std::string>{"past", "no delay"}));
}

TEST_F(SchedulerTest, ACallThatThrowsHasRunAndLeavesTheOthersAsTheyWere) {
    scheduler.Add(kOwner, "throws", 0.0f, [&] {
        // Added before the throw, to show that the exception does not undo what the call had
        // already done.
        scheduler.Add(kOwner, "added by it", 0.0f, Record("added by it"));
        throw std::runtime_error("a delayed call failed");
    });
    scheduler.Add(kOwner, "due with it", 0.25f, Record("due with it"));
    EXPECT_THROW(Frame(), std::runtime_error);
    EXPECT_FALSE(scheduler.IsPending(kOwner, "throws"));
    // The two left are the call that was due in the same run but had not had its turn, and the one
    // added just before the throw.
    EXPECT_EQ(scheduler.PendingCount(), 2u);
    scheduler.Add(kOwner, "after", 0.0f, Record("after"));
    Frame();
    // The three are due at the same time, 0.25, so they run in the order they were added.
    EXPECT_EQ(ran, (std::vector<std::string>{"due with it", "added by it", "after"}));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(SchedulerTest, TimeScaleZeroFreezesDelayedCalls) {
    scheduler.Add(kOwner, "call", 0.5f, Record("call"));
    clock.SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i) {
        Frame();
    }
    EXPECT_TRUE(ran.empty());
    clock.SetTimeScale(1.0f);
    // Frozen frames added nothing towards the delay of 0.5, so two full frames are still needed.
    Frame();
    EXPECT_TRUE(ran.empty());
    Frame();
    EXPECT_EQ(ran, std::vector<std::string>{"call"});
}

}  // namespace
}  // namespace platform
