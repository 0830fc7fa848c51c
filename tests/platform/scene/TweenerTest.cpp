/*
 * Checks the tweener, which moves values from a start to an end over time and hands each new value
 * to a callback. Starting a tween applies nothing; Step advances the running tweens, applies their
 * eased values, and on the last one applies the end value before calling the completion. Tweens
 * are grouped by a target pointer, which Kill and IsTweening look up. Several tests have
 * completions start tweens, kill them or throw, since these callbacks run in the middle of a step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/scene/Tweener.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenerTest : public ::testing::Test {
protected:
    std::function<void(float)> Record() {
        return [this](float value) { applied.push_back(value); };
    }
    std::function<void()> CountCompletion() {
        return [this] { ++completions; };
    }
    void Steps(int count, float seconds = kFrame) {
        // Takes many small steps rather than one long one, so that rounding adds up as it would
        // over real frames.
        for (int i = 0; i < count; ++i) {
            tweens.Step(seconds);
        }
    }

    Tweener tweens;
    // Just the addresses of these two are used, as keys for grouping tweens; their values play no
    // part.
    int target = 0;
    int otherTarget = 0;
    std::vector<float> applied;
    int completions = 0;
};

TEST_F(TweenerTest, EndsOnExactlyTheEndValueAndCompletesOnce) {
    struct Case {
        const char* what;
        float seconds;
        Ease ease;
        float stepSeconds;
        int stepsToEnd;
    };
    // 0.71 seconds is 42.6 frames of 1/60, so the end falls in step 43. A duration of zero or less
    // ends on the first step, even if that step passes no time.
    const Case cases[] = {
        {"linear over frames that do not sum exactly", 0.71f, Ease::Linear, kFrame, 43},
        {"out quad", 0.71f, Ease::OutQuad, kFrame, 43},
        {"in-out quad", 0.71f, Ease::InOutQuad, kFrame, 43},
        {"out back", 0.71f, Ease::OutBack, kFrame, 43},
        {"zero duration", 0.0f, Ease::Linear, kFrame, 1},
        {"negative duration", -1.0f, Ease::Linear, kFrame, 1},
        {"zero duration on a frozen step", 0.0f, Ease::Linear, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        applied.clear();
        completions = 0;
        tweens.Float(&target, 0.1f, 0.3f, c.seconds, Record(), CountCompletion(), c.ease);
        EXPECT_TRUE(applied.empty()) << "nothing is applied before the first step";
        int steps = 0;
        // The limit of 100 ends the loop if the completion is never called.
        for (; steps < 100 && completions == 0; ++steps) {
            tweens.Step(c.stepSeconds);
        }
        EXPECT_EQ(steps, c.stepsToEnd);
        ASSERT_EQ(applied.size(), static_cast<size_t>(c.stepsToEnd));
        // Compared exactly: computing start plus difference in floats can miss the end by a
        // rounding error, so the last step has to deliver the end value itself.
        EXPECT_EQ(applied.back(), 0.3f);
        EXPECT_FALSE(tweens.IsTweening(&target));
        // Further steps must neither apply a value again nor repeat the completion.
        Steps(3);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(applied.size(), static_cast<size_t>(c.stepsToEnd));
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST_F(TweenerTest, EasesShapeTheWayBetween) {
    struct Case {
        Ease ease;
        float progress;
        float expected;
    };
    // Out quad at 0.5 gives 1 - 0.5 * 0.5 = 0.75. In-out quad at 0.25 gives 2 * 0.25 * 0.25 =
    // 0.125, and mirrors that at 0.75. Out back goes beyond the end value before settling, hence a
    // result above 1.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        applied.clear();
        tweens.Float(&target, 0.0f, 1.0f, 1.0f, Record(), {}, c.ease);
        // The tween lasts one second, so the seconds stepped equal the progress wanted.
        tweens.Step(c.progress);
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_NEAR(applied[0], c.expected, 1e-6f);
        // The tween is still unfinished; left running, it would add a second value to the next
        // case's step.
        tweens.Kill(&target);
    }
}

TEST_F(TweenerTest, VectorsPassHalfwayAndEndExactly) {
    glm::vec2 flat{};
    glm::vec3 spatial{};
    tweens.Vec2(&target, {0.1f, 2.0f}, {0.7f, -2.0f}, 0.5f, [&](glm::vec2 v) { flat = v; });
    tweens.Vec3(&otherTarget, {1.0f, 1.0f, 1.0f}, {0.3f, 0.2f, 0.9f}, 0.5f, [&](glm::vec3 v) { spatial = v; });
    // Half of the 0.5 seconds, so each coordinate is at its midpoint: 0.1 and 0.7 give 0.4, 2 and
    // -2 give 0.
    tweens.Step(0.25f);
    EXPECT_NEAR(flat.x, 0.4f, 1e-6f);
    EXPECT_NEAR(flat.y, 0.0f, 1e-6f);
    EXPECT_NEAR(spatial.z, 0.95f, 1e-6f);
    Steps(40, kFrame);
    EXPECT_EQ(flat, glm::vec2(0.7f, -2.0f));
    EXPECT_EQ(spatial, glm::vec3(0.3f, 0.2f, 0.9f));
}

TEST_F(TweenerTest, KillCancelsEveryTweenOfItsTarget) {
    struct Case {
        bool complete;
        std::vector<float> appliedByKill;
        int completions;
    };
    // Killing with completion jumps both tweens of the target to their ends, 1 and 5, in the order
    // they were started, and calls both completions. A plain kill does neither.
    for (const Case& c : {Case{false, {}, 0}, Case{true, {1.0f, 5.0f}, 2}}) {
        SCOPED_TRACE(c.complete);
        applied.clear();
        completions = 0;
        tweens.Float(&target, 0.0f, 1.0f, 1.0f, Record(), CountCompletion());
        tweens.Float(&target, 4.0f, 5.0f, 1.0f, Record(), CountCompletion());
        float other = 0.0f;
        tweens.Float(&otherTarget, 0.0f, 1.0f, 1.0f, [&](float value) { other = value; });
        tweens.Step(0.5f);
        // Drops the values of the step above, so that what follows comes from the kill alone.
        applied.clear();
        tweens.Kill(&target, c.complete);
        EXPECT_EQ(applied, c.appliedByKill);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(tweens.IsTweening(&target));
        EXPECT_TRUE(tweens.IsTweening(&otherTarget));
        tweens.Step(0.25f);
        EXPECT_EQ(applied, c.appliedByKill) << "a killed tween applies nothing more";
        EXPECT_EQ(completions, c.completions);
        EXPECT_FLOAT_EQ(other, 0.75f);
        // The callback refers to a local of this loop pass, so the tween must be gone before the
        // pass ends.
        tweens.Kill(&otherTarget);
    }
}

TEST_F(TweenerTest, CompletionMayStartAndKillTweens) {
    float chained = -1.0f;
    float killed = -1.0f;
    tweens.Float(&target, 0.0f, 1.0f, 0.1f, Record(), [&] {
        // Shares the target of the tween now completing, so the kill with completion below finds
        // this new tween and takes it straight to 20.
        tweens.Float(&target, 10.0f, 20.0f, 1.0f, [&](float value) { chained = value; });
        // That tween was started later and has not had its turn in this step, so it is removed
        // without ever applying a value.
        tweens.Kill(&otherTarget);
        tweens.Kill(&target, true);
        ++completions;
    });
    tweens.Float(&otherTarget, 0.0f, 1.0f, 1.0f, [&](float value) { killed = value; });
    tweens.Step(0.1f);
    EXPECT_EQ(applied, std::vector<float>{1.0f});
    EXPECT_EQ(completions, 1) << "killing its own target from its completion does not complete it again";
    EXPECT_EQ(killed, -1.0f) << "killed before its turn in the same step";
    EXPECT_EQ(chained, 20.0f) << "the chained tween was killed with completion by the same completion";
    EXPECT_FALSE(tweens.IsTweening(&target));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenerTest, ACompletionThatThrowsLeavesTheTweenerWorking) {
    tweens.Float(&target, 0.0f, 1.0f, 0.0f, Record(), [] { throw std::runtime_error("a completion failed"); });
    EXPECT_THROW(tweens.Step(kFrame), std::runtime_error);
    // The tween was over before its completion threw, so the exception does not leave it behind to
    // complete again.
    EXPECT_FALSE(tweens.IsTweening(&target));
    tweens.Float(&target, 2.0f, 3.0f, 0.0f, Record(), CountCompletion());
    tweens.Step(kFrame);
    // The leading 1.0 shows that the end value was applied before the completion that threw.
    EXPECT_EQ(applied, (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(completions, 1) << "a tween started after the throw runs";
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenerTest, TweenStartedByACompletionBeginsWithTheNextStep) {
    float chained = -1.0f;
    tweens.Float(&target, 0.0f, 1.0f, 0.0f, Record(), [&] {
        tweens.Float(
            &target, 10.0f, 20.0f, 1.0f, [&](float value) { chained = value; }, CountCompletion());
    });
    // The first tween has no duration, so nearly the whole half second is left over, but none of
    // it is passed on to the new tween.
    tweens.Step(0.5f);
    EXPECT_EQ(chained, -1.0f);
    EXPECT_TRUE(tweens.IsTweening(&target));
    tweens.Step(0.5f);
    // Half of the new tween's one second has passed, giving 10 + 0.5 * 10 = 15.
    EXPECT_FLOAT_EQ(chained, 15.0f);
    tweens.Step(0.5f);
    EXPECT_EQ(chained, 20.0f);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace platform
