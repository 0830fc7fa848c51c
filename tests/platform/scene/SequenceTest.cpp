/*
 * Checks the runner that drives coroutine sequences over game frames. A sequence runs up to its
 * first wait when started, then is resumed from Step once the clock has reached the end of that
 * wait. Sequences are filed under an owner and a name, which Stop, StopAll and IsRunning use to
 * pick them. The coroutines here write to a log to show when they run, and hold a FrameGuard to
 * show when their frames are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/FrameClock.h"
#include "platform/scene/SequenceRunner.h"

namespace platform {
namespace {

// A power of two, so adding up frames gives exact times and a wait of 0.25 or 1 second ends
// precisely on a frame.
constexpr float kFrame = 0.25f;
constexpr uint64_t kOwner = 1;
constexpr uint64_t kOtherOwner = 2;

using Log = std::vector<std::string>;

// Lives in a sequence's frame and counts its own destruction, to show a frame was freed.
struct FrameGuard {
    // A reference to the test's counter, which therefore has to outlive the frame holding the
    // guard.
    int& destroyed;
    ~FrameGuard() { ++destroyed; }
};

Sequence WaitOnce(bool nextFrame, float seconds, Log& log) {
    log.push_back("start");
    if (nextFrame) {
        co_await NextFrame{};
    } else {
        co_await WaitSeconds{seconds};
    }
    log.push_back("end");
}

// Has no end of its own, so its guard is destroyed just when someone destroys the suspended frame.
Sequence WaitForever(int& destroyed) {
    FrameGuard guard{destroyed};
    for (;;) {
        co_await NextFrame{};
    }
}

Sequence GuardedFrame(int& destroyed) {
    FrameGuard guard{destroyed};
    co_await NextFrame{};
}

// Takes the label by value: the coroutine's frame keeps the copy, while a reference to the
// caller's temporary would dangle after the first wait.
Sequence Mark(std::string label, Log& log) {
    for (;;) {
        co_await NextFrame{};
        log.push_back(label);
    }
}

class SequenceTest : public ::testing::Test {
protected:
    // The clock moves before the step, so the step sees the time of the new frame.
    void Frame() {
        clock.Advance(kFrame);
        runner.Step(clock);
    }

    // Declared before the runner: frames still running at the end refer to them.
    FrameClock clock;
    Log log;
    int destroyed = 0;
    SequenceRunner runner{clock};
};

TEST_F(SequenceTest, WaitResumesOnTheFirstStepAtOrAfterItsEndButNeverInTheSameFrame) {
    struct Case {
        const char* what;
        bool nextFrame;
        float seconds;
        int stepsUntilResumed;  // counting the step of the frame it was started in
    };
    // With the start at time T, steps see T, T + 0.25, T + 0.5 and so on. A wait of 0.3 is first
    // over at T + 0.5, the third step. Zero and negative waits are over at T already, yet hold
    // until the second step.
    const Case cases[] = {
        {"next frame", true, 0.0f, 2},         {"no seconds", false, 0.0f, 2},
        {"negative seconds", false, -1.0f, 2}, {"one frame's time", false, 0.25f, 2},
        {"between frames", false, 0.3f, 3},    {"one second", false, 1.0f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        clock.Advance(kFrame);
        // Started as a component's per-frame step would: after the clock moved, before the step.
        runner.Start(kOwner, "wait", WaitOnce(c.nextFrame, c.seconds, log));
        ASSERT_EQ(log, Log{"start"});
        int steps = 0;
        // Advancing in the loop's last clause lets the first step see the same time as the start.
        // The limit of 10 ends the loop if the sequence is never resumed.
        for (; steps < 10 && log.size() == 1; clock.Advance(kFrame)) {
            EXPECT_TRUE(runner.IsRunning(kOwner, "wait"));
            runner.Step(clock);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsUntilResumed);
        EXPECT_FALSE(runner.IsRunning(kOwner, "wait"));
        EXPECT_EQ(runner.RunningCount(), 0u);
    }
}

TEST_F(SequenceTest, TimeScaleZeroFreezesWaitSecondsButNotNextFrame) {
    Log frozen;
    runner.Start(kOwner, "seconds", WaitOnce(false, 0.25f, frozen));
    runner.Start(kOwner, "frame", WaitOnce(true, 0.0f, log));
    clock.SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(log, (Log{"start", "end"}));
    EXPECT_EQ(frozen, Log{"start"});
    clock.SetTimeScale(1.0f);
    // One frame at normal speed adds the 0.25 seconds the wait needed, none of which had passed
    // while time was frozen.
    Frame();
    EXPECT_EQ(frozen, (Log{"start", "end"}));
}

TEST_F(SequenceTest, StopDestroysTheFramesItNamesAtOnce) {
    struct Case {
        const char* what;
        std::function<void(SequenceRunner&)> stop;
        int freed;
    };
    const std::vector<Case> cases = {
        {"by name, both under that name", [](SequenceRunner& r) { r.Stop(kOwner, "a"); }, 2},
        {"all of one owner", [](SequenceRunner& r) { r.StopAll(kOwner); }, 3},
        {"unknown name", [](SequenceRunner& r) { r.Stop(kOwner, "z"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        destroyed = 0;
        {
            SequenceRunner stopping(clock);
            stopping.Start(kOwner, "a", WaitForever(destroyed));
            // A second start under the same owner and name runs beside the first instead of
            // replacing it, which is why stopping by name frees two.
            stopping.Start(kOwner, "a", WaitForever(destroyed));
            stopping.Start(kOwner, "b", WaitForever(destroyed));
            stopping.Start(kOtherOwner, "a", WaitForever(destroyed));
            c.stop(stopping);
            EXPECT_EQ(destroyed, c.freed);
            EXPECT_EQ(stopping.RunningCount(), 4u - static_cast<size_t>(c.freed));
            // Both cases that free something include this owner's two sequences named "a", so the
            // name remains running just where nothing was freed.
            EXPECT_EQ(stopping.IsRunning(kOwner, "a"), c.freed == 0);
            EXPECT_TRUE(stopping.IsRunning(kOtherOwner, "a"));
        }
        EXPECT_EQ(destroyed, 4) << "the runner frees what is left when it goes";
    }
}

TEST_F(SequenceTest, FinishedSequenceFreesItsFrame) {
    runner.Start(kOwner, "once", GuardedFrame(destroyed));
    EXPECT_EQ(destroyed, 0);
    Frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(runner.RunningCount(), 0u);
}

Sequence StopsItself(SequenceRunner& runner, Log& log, int& destroyed) {
    FrameGuard guard{destroyed};
    co_await NextFrame{};
    // The coroutine is executing at this point, so its frame cannot be destroyed yet; the guard
    // and the log reference are still used after the call.
    runner.Stop(kOwner, "self");
    log.push_back("after stop");
    co_await NextFrame{};
    log.push_back("never");
}

TEST_F(SequenceTest, SequenceThatStopsItselfRunsOnToItsNextWaitAndEndsThere) {
    runner.Start(kOwner, "self", StopsItself(runner, log, destroyed));
    Frame();
    Frame();
    EXPECT_EQ(log, Log{"after stop"});
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(runner.IsRunning(kOwner, "self"));
    Frame();
    EXPECT_EQ(log, Log{"after stop"});
}

Sequence StartsAndStops(SequenceRunner& runner, Log& log) {
    co_await NextFrame{};
    log.push_back("starter");
    // Adds to the runner while it is in the middle of a step, so the step has to cope with its set
    // of sequences growing.
    runner.Start(kOwner, "started", Mark("started", log));
    runner.Stop(kOwner, "stopped");
}

TEST_F(SequenceTest, SequencesStartedOrStoppedDuringAStepAreSafe) {
    // Started first so that it is resumed first and can stop the other before that one's turn
    // comes.
    runner.Start(kOwner, "starter", StartsAndStops(runner, log));
    runner.Start(kOwner, "stopped", Mark("stopped", log));
    Frame();
    EXPECT_EQ(log, Log{"starter"}) << "the stopped one is not resumed, the started one waits a frame";
    Frame();
    EXPECT_EQ(log, (Log{"starter", "started"}));
    // The starter has run to its end and the stopped one is gone, leaving the sequence started
    // during the step.
    EXPECT_EQ(runner.RunningCount(), 1u);
}

Sequence Inner(Log& log, int& destroyed, float seconds) {
    FrameGuard guard{destroyed};
    log.push_back("inner start");
    // With zero seconds no wait is reached, and the body runs from start to end without
    // suspending.
    if (seconds > 0.0f) {
        co_await WaitSeconds{seconds};
    }
    log.push_back("inner end");
}

Sequence Outer(Log& log, int& destroyed, float innerSeconds) {
    FrameGuard guard{destroyed};
    log.push_back("outer start");
    co_await Inner(log, destroyed, innerSeconds);
    log.push_back("outer end");
    // Keeps this sequence alive after its last log entry, so that a destroyed count of 1 can be
    // put down to the inner frame alone.
    co_await NextFrame{};
}

TEST_F(SequenceTest, AwaitedSequenceRunsToItsEndBeforeTheAwaitingOneGoesOn) {
    runner.Start(kOwner, "outer", Outer(log, destroyed, 0.5f));
    EXPECT_EQ(log, (Log{"outer start", "inner start"}));
    // The inner wait of 0.5 takes two frames. The first changes nothing; the second ends the inner
    // sequence and carries the outer one on within the same step.
    Frame();
    EXPECT_EQ(log.size(), 2u);
    Frame();
    EXPECT_EQ(log, (Log{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(destroyed, 1) << "the inner frame is freed once awaited";
    EXPECT_TRUE(runner.IsRunning(kOwner, "outer"));
}

TEST_F(SequenceTest, AwaitedSequenceWithoutWaitGoesOnAtOnce) {
    runner.Start(kOwner, "outer", Outer(log, destroyed, 0.0f));
    // No step has run: both sequences got this far inside Start.
    EXPECT_EQ(log, (Log{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SequenceTest, StoppingTheAwaitingSequenceFreesTheAwaitedOne) {
    runner.Start(kOwner, "outer", Outer(log, destroyed, 10.0f));
    Frame();
    runner.Stop(kOwner, "outer");
    // Both guards are gone, the outer and the inner. Destroying a suspended frame runs its
    // destructors but not the rest of its body, so neither end is logged.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(log, (Log{"outer start", "inner start"}));
}

}  // namespace
}  // namespace platform
