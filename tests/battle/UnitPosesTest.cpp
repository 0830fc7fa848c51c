/*
 * Plays the game's pose set on a test unit and checks what the picture does. The tests set
 * parameters or triggers on the animator, step frames, and compare the sprite's colour and
 * rotation and the body's place and scale with their rest values. Limits are mostly ranges, so the
 * poses can be tuned while direction, rhythm and visibility stay guarded. Nearly every test ends
 * by demanding an exact return to rest, since a leftover offset would add up over a battle. Tests
 * with several cases call SetUp again so that each starts from a fresh unit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/UnitPoses.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AnimatorFixture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

using platform::Engine;

// A unit's picture moved by the game's own poses.
class UnitPosesTest : public AnimatorFixture {
protected:
    UnitPosesTest() : AnimatorFixture(UnitPoses()) {}
};

TEST_F(UnitPosesTest, DeathFallsFadesOutAndHoldsUntilTheBattleEnds) {
    // The flag stays true through the waits below, and the pose must hold for as long as it does.
    animator->SetBool("Die", true);
    animator->Play("Die");
    Frames(0.2f);
    // Part way through: already tilted by more than a third of the full 90 degrees, and faded but
    // still visible.
    EXPECT_GT(sprite->rotationDegrees, kRestDegrees + 30.0f);
    EXPECT_GT(sprite->color.a, 0);
    EXPECT_LT(sprite->color.a, kRestColor.a);

    Frames(1.0f);
    EXPECT_FLOAT_EQ(sprite->rotationDegrees, kRestDegrees + 90.0f);
    // The fallen body also sinks slightly below its rest height.
    EXPECT_LT(Rise(), -0.02f);
    EXPECT_EQ(sprite->color.a, 0);
    // The fade works on alpha alone; the red channel keeps its rest value.
    EXPECT_EQ(sprite->color.r, kRestColor.r);

    // About 4.2 s in all, so a pose that looped or timed out would have reappeared.
    Frames(3.0f);
    EXPECT_EQ(sprite->color.a, 0);
    EXPECT_EQ(animator->CurrentState(), "Die");

    // Clearing the flag is what lets the unit leave the death state.
    animator->SetBool("Die", false);
    animator->SetBool("Win", false);
    ExpectAtRest("after the battle's end");
}

TEST_F(UnitPosesTest, AnAttackMovesAlongTheFacingAndReturnsToRest) {
    struct Case {
        const char* style;
        float towardFacing;  // sign of the motion along the unit's forward
        float least;         // how far it must go to be seen
        bool flashes;
    };
    const Case cases[] = {
        {"Lunge", 1.0f, 0.12f, false},
        {"Recoil", -1.0f, 0.05f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        SetUp();
        ASSERT_TRUE(animator->SetAttackStyle(c.style));
        // With a turned unit, a pose that moved along the world's z would show no motion along the
        // facing and fail.
        unit->SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing the world's +x
        // Taken after the turn, so only the pose's own movement is measured.
        const glm::vec3 restWorld = body->Position();
        float farthest = 0.0f;
        float wrongWay = 0.0f;
        bool brighter = false;
        animator->SetTrigger("Att");
        for (int frame = 0; frame < 30; ++frame) {
            Engine::Current().Step(kFrame);
            // Projects the movement on the facing and multiplies by the expected sign. A recoil of
            // 0.06 backwards gives -0.06 * -1 = 0.06, so both styles pass the same checks.
            const float along = glm::dot(body->Position() - restWorld, unit->Forward()) * c.towardFacing;
            farthest = std::max(farthest, along);
            // Starts at zero and keeps the worst movement against the expected direction; the
            // limit of 0.0001 only forgives rounding.
            wrongWay = std::min(wrongWay, along);
            brighter = brighter || sprite->color.r > kRestColor.r;
        }
        EXPECT_GT(farthest, c.least);
        EXPECT_GT(wrongWay, -1e-4f);
        EXPECT_EQ(brighter, c.flashes);
        EXPECT_EQ(animator->CurrentState(), "Idle");
        ExpectAtRest("after the attack");
    }
}

TEST_F(UnitPosesTest, RunningBobsAndCheeringHopsAboveTheRestHeight) {
    struct Case {
        const char* parameter;
        float leastPeak;
        float mostPeak;
    };
    // The two peak ranges meet at 0.1, so a cheer must hop higher than a running bob ever may.
    const Case cases[] = {{"Run", 0.03f, 0.1f}, {"Win", 0.1f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        SetUp();
        animator->SetBool(c.parameter, true);
        // Two loops of each, seen over the same stretch twice: the motion repeats.
        for (int round = 0; round < 2; ++round) {
            float highest = 0.0f;
            // Starts far above any allowed peak, so the first frame replaces it.
            float lowest = 1.0f;
            float leftmost = kRestDegrees;
            float rightmost = kRestDegrees;
            for (int frame = 0; frame < 66; ++frame) {
                Engine::Current().Step(kFrame);
                highest = std::max(highest, Rise());
                lowest = std::min(lowest, Rise());
                leftmost = std::min(leftmost, sprite->rotationDegrees);
                rightmost = std::max(rightmost, sprite->rotationDegrees);
            }
            EXPECT_GT(highest, c.leastPeak) << "round " << round;
            EXPECT_LT(highest, c.mostPeak) << "round " << round;
            EXPECT_NEAR(lowest, 0.0f, 0.01f) << "round " << round;
            // Stricter than the check above: the low point has to come near the ground but must
            // not dip below it.
            EXPECT_GE(lowest, -1e-5f) << "round " << round;
            // The picture has to rock more than two degrees to each side of its rest angle, so a
            // tilt to one side alone fails.
            EXPECT_LT(leftmost, kRestDegrees - 2.0f) << "round " << round;
            EXPECT_GT(rightmost, kRestDegrees + 2.0f) << "round " << round;
        }
    }
}

TEST_F(UnitPosesTest, AHitFlashesRedAndSquashesThenLeavesTheStateAsItWas) {
    struct Case {
        const char* what;
        std::vector<AnimatorAction> before;
    };
    // The actions in each row run before the hit. In the last row a second hit arrives while the
    // first flash is still showing, and it must look just like a single one.
    const std::vector<Case> cases = {
        {"at rest", {}},
        {"while running", {Set("Run", true), Wait(0.1f)}},
        {"while cheering", {Set("Win", true), Wait(0.1f)}},
        {"two hits in a row", {Fire("Hit"), Wait(0.1f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Do(c.before);
        animator->SetTrigger("Hit");
        Engine::Current().Step(kFrame);
        EXPECT_EQ(sprite->color.r, kRestColor.r);
        // Red is left alone while green and blue fall below 60 percent, which is what makes the
        // picture look red.
        EXPECT_LT(sprite->color.g, kRestColor.g * 0.6f);
        EXPECT_LT(sprite->color.b, kRestColor.b * 0.6f);
        // At least a tenth wider and a tenth lower than at rest.
        EXPECT_GT(body->LocalScale().x, kRestScale.x * 1.1f);
        EXPECT_LT(body->LocalScale().y, kRestScale.y * 0.9f);
        // Every frame of the flash starts from the state's own colour, so it never builds up.
        Frames(0.3f);
        // Exact equality, even while running or cheering: those poses must leave colour and scale
        // alone, and the flash may leave no remainder.
        EXPECT_TRUE(sprite->color == kRestColor);
        EXPECT_TRUE(body->LocalScale() == kRestScale);
        // Clears both flags whichever row ran; where neither was set, this changes nothing.
        animator->SetBool("Run", false);
        animator->SetBool("Win", false);
        ExpectAtRest("once the state is left");
    }
}

TEST_F(UnitPosesTest, APopStartsSmallOvershootsAndSettlesExactly) {
    animator->SetTrigger("Pop");
    float smallest = 10.0f;
    float largest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Engine::Current().Step(kFrame);
        // Measured as a ratio to the rest scale, so 1 means full size whatever the fixture uses.
        smallest = std::min(smallest, body->LocalScale().y / kRestScale.y);
        largest = std::max(largest, body->LocalScale().y / kRestScale.y);
    }
    EXPECT_LT(smallest, 0.8f);
    EXPECT_GT(largest, 1.1f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    ExpectAtRest("after the pop");
}

TEST_F(UnitPosesTest, AHeldUnitRisesOverItsMotionAndComesDownExactly) {
    animator->SetBool("Lift", true);
    EXPECT_TRUE(animator->GetBool("Lift"));
    Frames(0.3f);
    EXPECT_NEAR(Rise(), 0.16f, 1e-4f);
    Frames(0.3f);
    EXPECT_NEAR(Rise(), 0.16f, 1e-4f) << "a held unit stays up";

    // Running bobs on top of the lift instead of dropping the unit to the ground.
    animator->SetBool("Run", true);
    // Running alone comes down to about zero in each bob, so a low point above 0.15 shows that the
    // lift of 0.16 is added to the bob and not replaced by it.
    float lowest = 1.0f;
    for (int frame = 0; frame < 40; ++frame) {
        Engine::Current().Step(kFrame);
        lowest = std::min(lowest, Rise());
    }
    EXPECT_GT(lowest, 0.15f);
    // Stopped before the drop, so that the final check sees only the lift coming down.
    animator->SetBool("Run", false);

    animator->SetBool("Lift", false);
    Frames(0.3f);
    ExpectAtRest("after the drop");
}

}  // namespace
