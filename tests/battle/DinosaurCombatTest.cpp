/*
 * Checks how a dinosaur strikes, walks, steers around obstacles, keeps clear of neighbours and
 * handles its sensor. Whole behaviours are run frame by frame, while the steering rules are called
 * directly on the colliders found near the walker, so that the unit turns without also moving.
 * Bare spheres stand in for other units, as the rays see nothing but colliders and layers. Tests
 * with several cases start a new board for each, so that units, obstacles and coins of one case do
 * not reach the next. Angles are measured from +z, positive toward +x.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <limits>

#include <cmath>
#include <optional>
#include <vector>

#include "battle/CombatKindsFixture.h"
#include "battle/DinosaurCombat.h"
#include "battle/DinosaurSee.h"
#include "battle/SideLayers.h"
#include "board/ItemStandby.h"
#include "board/VellSceneManager.h"
#include "platform/base/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Animator.h"
#include "platform/scene/SceneObject.h"

namespace {

// These repeat the fixture's catalogue and have to be changed along with it.
constexpr int kTargetHP = 300;   // Y's record
constexpr int kStrikerATK = 40;  // X's record
constexpr int kStrikerEARN = 5;

// Forward (0, 0, 1) turned by `degrees`, positive toward the right (+x).
glm::vec3 Turned(float degrees) { return {std::sin(glm::radians(degrees)), 0.0f, std::cos(glm::radians(degrees))}; }

class DinosaurCombatTest : public CombatKindsFixture {
protected:
    // References to the two units and the walker's combat part, so a test can unpack them by
    // structured binding and still act on the real objects.
    struct Hold {
        ItemStandby& walker;
        ItemStandby& target;
        DinosaurCombat& dino;
    };

    // A walker heading for its target between two equally near neighbours, one frame in.
    Hold StartAHold() {
        ItemStandby& walker = Spawn("X", true, {0.0f, 0.0f, 0.0f});
        ItemStandby& target = Spawn("Y", false, {0.0f, 0.0f, 3.0f});
        // The two obstacles are exactly 0.25 away on either side. Equal distances start a hold
        // without a turn, so the walker keeps looking along +z.
        Obstacle({-0.25f, 0.0f, 0.0f}, 0.05f, platform::Layers::Default);
        Obstacle({0.25f, 0.0f, 0.0f}, 0.05f, platform::Layers::Default);
        DinosaurCombat& dino = Dino(walker);
        dino.SetAttAim(target);
        Frame();
        return {walker, target, dino};
    }
};

struct BlowCase {
    const char* what;
    // The start distance decides whether an attack begins; the distance at the blow, set once the
    // attack is under way, decides whether it lands. Reach is 0.4, so 0.39 and 0.41 lie just on
    // either side of it.
    float startDistance;
    float distanceAtBlow;
    bool lands;
};

TEST_F(DinosaurCombatTest, StrikesWithinReachAndMissesATargetThatStepsAway) {
    const BlowCase cases[] = {
        {"a target exactly at reach is struck", 0.4f, 0.4f, true},
        {"a target still within reach at the blow is struck", 0.3f, 0.39f, true},
        {"a target beyond reach at the blow is missed", 0.3f, 0.41f, false},
    };
    for (const BlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The coins have to start from zero again: two cases land a blow, and both expect 5, not 5
        // and then 10.
        StartBoard();
        ItemStandby& striker = Spawn("X", true, {0.0f, 0.0f, 0.0f});
        ItemStandby& target = Spawn("Y", false, {0.0f, 0.0f, c.startDistance});
        DinosaurCombat& dino = Dino(striker);
        dino.SetAttAim(target);

        // The first frame only chooses the Att state; the second begins the attack, and from there
        // the blow is one second away.
        Frame();
        EXPECT_EQ(dino.combatStateEnum, CombatState::Att);
        Frame();
        EXPECT_TRUE(dino.isAtt);
        // Moved after the attack began, so reach is tested a second time, at the moment of the
        // blow.
        target.Object().SetPosition({0.0f, 0.0f, c.distanceAtBlow});
        // 66 frames: enough for the blow to fall, too short for a second one to follow.
        RunFor(1.1f);

        EXPECT_EQ(dino.combatStateEnum, CombatState::idle) << "after the blow target allotment chooses again";
        EXPECT_EQ(target.combatBase->HP, c.lands ? kTargetHP - kStrikerATK : kTargetHP);
        EXPECT_EQ(VellSceneManager::Instance().coinEARN, c.lands ? kStrikerEARN : 0);
        ExpectNear(striker.Object().Position(), {0.0f, 0.0f, 0.0f}, "a striking dinosaur stands still");
    }
}

TEST_F(DinosaurCombatTest, OnlyThePlayersDinosaurRoarsAsItStrikes) {
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player ? "the player's" : "the computer's");
        StartBoard();
        // Comes after StartBoard and also clears what was heard, so the count belongs to the
        // present side alone.
        SwitchSoundOn();
        ItemStandby& striker = Spawn("X", player, {0.0f, 0.0f, 0.0f});
        // The target is placed in front of the striker, which for a computer unit means toward -z.
        ItemStandby& target = Spawn("Y", !player, {0.0f, 0.0f, player ? 0.3f : -0.3f});
        Dino(striker).SetAttAim(target);
        Frame();
        Frame();
        // Without a begun attack the computer's count of zero would prove nothing. The roar
        // belongs to the start of the attack, so it is counted here without waiting for the blow.
        ASSERT_TRUE(Dino(striker).isAtt);
        EXPECT_EQ(TimesHeard("roar"), player ? 1 : 0);
    }
}

TEST_F(DinosaurCombatTest, WalksStraightToAFreeTarget) {
    ItemStandby& walker = Spawn("X", true, {0.0f, 0.0f, 0.0f});
    ItemStandby& target = Spawn("Y", false, {2.0f, 0.0f, 0.0f});
    DinosaurCombat& dino = Dino(walker);
    dino.SetAttAim(target);

    // The target is 2 units off, well beyond reach, so one frame is enough to choose Move, turn
    // and take the first step.
    Frame();

    EXPECT_EQ(dino.combatStateEnum, CombatState::Move);
    ExpectNear(walker.Object().Forward(), {1.0f, 0.0f, 0.0f}, "faces the target");
    ExpectNear(walker.Object().Position(), {0.45f / 60.0f, 0.0f, 0.0f}, "one frame at 0.45 units a second");
    EXPECT_FALSE(dino.isSeparation);
    EXPECT_TRUE(walker._animator->GetBool("Run"));
}

TEST_F(DinosaurCombatTest, CheeringOrDyingEndsTheWalk) {
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*end)(ItemStandby&);
    };
    const Case cases[] = {
        {"Win", [](ItemStandby& unit) { Dino(unit).Win(); }},
        {"Die", [](ItemStandby& unit) { Kill(unit); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartBoard();
        ItemStandby& walker = Spawn("X", true, {0.0f, 0.0f, 0.0f});
        Dino(walker).SetAttAim(Spawn("Y", false, {0.0f, 0.0f, 2.0f}));
        Frame();
        // Makes sure the running animation was on, so that the check after the end shows a change.
        ASSERT_TRUE(walker._animator->GetBool("Run"));

        c.end(walker);

        EXPECT_FALSE(walker._animator->GetBool("Run"));
        EXPECT_FALSE(Dino(walker).isShow);
    }
}

TEST_F(DinosaurCombatTest, SteersAroundAnOwnSideUnitTowardTheSideGivenByTheBoardEdge) {
    struct Case {
        const char* what;
        float x;
        float expectedTurn;
    };
    // Blocked straight ahead: 12 degrees off still meets the obstacle, 24 degrees passes it.
    const Case cases[] = {
        {"left of the first cell: tries to the left", -1.2f, -24.0f},
        {"right of the last cell: tries to the right", 1.2f, 24.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartBoard();
        ItemStandby& walker = Spawn("X", true, {c.x, 0.0f, 0.0f});
        ItemStandby& target = Spawn("Y", false, {c.x, 0.0f, 2.0f});
        // Seen from the walker, a sphere of radius 0.1 at distance 0.3 covers about 19.5 degrees
        // to either side. The search goes in steps of 12 degrees, so the first step is still
        // blocked and the second, at 24, is free.
        Obstacle({c.x, 0.0f, 0.3f}, 0.1f, SideLayers::Item);
        Dino(walker).SetAttAim(target);

        // Called directly, without a frame, so the walker turns on the spot and its forward is the
        // direction that was chosen.
        Dino(walker).Hits(Dino(walker).NearColliders(walker.Object().Position()));

        ExpectNear(walker.Object().Forward(), Turned(c.expectedTurn), "the first free direction");
    }
}

TEST_F(DinosaurCombatTest, ABlockedUnitLogsAndKeepsItsForwardWithinTheRayBudget) {
    ItemStandby& walker = Spawn("X", true, {0.0f, 0.0f, 0.0f});
    ItemStandby& target = Spawn("Y", false, {0.0f, 0.0f, 2.0f});
    // Twelve spheres stand 30 degrees apart, and each covers about 35 degrees to either side as
    // seen from the centre. They overlap, so no direction is left free.
    for (int k = 0; k < 12; ++k) {
        const float angle = glm::radians(15.0f + 30.0f * static_cast<float>(k));
        Obstacle({0.35f * std::sin(angle), 0.0f, 0.35f * std::cos(angle)}, 0.2f, SideLayers::Item);
    }
    // Turned away from the target, which lies at 0 degrees; otherwise a forward that was kept
    // would look the same as one turned toward the target.
    walker.Object().SetEulerAngles({0.0f, 70.0f, 0.0f});
    const glm::vec3 forward = walker.Object().Forward();
    DinosaurCombat& dino = Dino(walker);
    dino.SetAttAim(target);
    platform::Log::Clear();

    const uint64_t before = platform::Physics::RaysCast();
    dino.Hits(dino.NearColliders(walker.Object().Position()));
    // Thirty steps of 12 degrees make the full circle, so the search ends after one round even
    // when nothing is free.
    EXPECT_EQ(platform::Physics::RaysCast() - before, 31u) << "one toward the target and 30 around it";
    EXPECT_TRUE(platform::Log::Contains("拥挤X"));
    ExpectNear(walker.Object().Forward(), forward, "the forward is kept");

    // During a hold Move casts no steering rays, so the flag is cleared to make it take its most
    // expensive path.
    dino.isSeparation = false;
    const uint64_t beforeMove = platform::Physics::RaysCast();
    dino.Move();
    // The 31 rays of a blocked search and two more.
    EXPECT_EQ(platform::Physics::RaysCast() - beforeMove, 33u) << "a moving dinosaur casts at most 33 rays";
}

TEST_F(DinosaurCombatTest, TurnsAwayFromASideNeighbourOrTowardTheNearerOfTwo) {
    struct Case {
        const char* what;
        // An empty value means that no obstacle is placed on that side.
        std::optional<float> leftDistance;
        std::optional<float> rightDistance;
        float expectedTurn;
        bool holds;
    };
    const Case cases[] = {
        {"a neighbour on the left only: turns right", 0.25f, std::nullopt, 20.0f, true},
        {"a neighbour on the right only: turns left", std::nullopt, 0.25f, -20.0f, true},
        {"the left one farther: turns right", 0.3f, 0.2f, 20.0f, true},
        {"the right one farther: turns left", 0.2f, 0.3f, -20.0f, true},
        {"both equally near: no turn, but the course is held", 0.25f, 0.25f, 0.0f, true},
        {"no neighbour: nothing changes", std::nullopt, std::nullopt, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartBoard();
        ItemStandby& walker = Spawn("X", true, {0.0f, 0.0f, 0.0f});
        // The neighbours are put on different layers, Default at the left and AIItem at the right,
        // so both layers are shown to count.
        if (c.leftDistance) Obstacle({-*c.leftDistance, 0.0f, 0.0f}, 0.05f, platform::Layers::Default);
        if (c.rightDistance) Obstacle({*c.rightDistance, 0.0f, 0.0f}, 0.05f, SideLayers::AIItem);
        DinosaurCombat& dino = Dino(walker);
        // A value other than 1 makes the outcome visible: a new hold sets the time back to 1,
        // while without a neighbour 0.25 must remain.
        dino.separationTime = 0.25f;

        dino.Separation(dino.NearColliders(walker.Object().Position()));

        // With the left neighbour at 0.3 and the right one at 0.2 the expected turn is +20
        // degrees, toward the nearer one; a single neighbour gives a turn away from it.
        ExpectNear(walker.Object().Forward(), Turned(c.expectedTurn), "forward");
        EXPECT_EQ(dino.isSeparation, c.holds);
        EXPECT_FLOAT_EQ(dino.separationTime, c.holds ? 1.0f : 0.25f);
    }
}

TEST_F(DinosaurCombatTest, HoldsItsCourseForOneSecondWithoutCastingRays) {
    auto [walker, target, dino] = StartAHold();
    ASSERT_TRUE(dino.isSeparation) << "equally near neighbours start a hold";
    // Moved far to the right, so a walker that steered during the hold would turn at once and fail
    // the check on its forward.
    target.Object().SetPosition({3.0f, 0.0f, 0.0f});

    int heldFrames = 0;
    // The limit of 120 frames, twice the expected length, turns a hold that never ends into a
    // failed check instead of an endless loop.
    while (dino.isSeparation && heldFrames < 120) {
        const uint64_t before = platform::Physics::RaysCast();
        Frame();
        EXPECT_EQ(platform::Physics::RaysCast(), before) << "no steering rays during the hold";
        ExpectNear(walker.Object().Forward(), {0.0f, 0.0f, 1.0f}, "walks on along the held forward");
        ++heldFrames;
    }
    // One frame of leeway, because the time is summed from fractions of a second and may run out a
    // frame earlier or later.
    EXPECT_NEAR(heldFrames, FramesFor(1.0f), 1);
    Frame();
    // By now the walker is some 0.45 units up the z axis and the target 3 to the right, so the
    // direction to it has an x of about 0.99.
    EXPECT_GT(walker.Object().Forward().x, 0.9f) << "steers toward the target again";
}

// A battle can end in the middle of a hold; the pool hands the unit out again for the next one.
TEST_F(DinosaurCombatTest, AHoldCutShortByTheBattlesEndIsDroppedSoTheNextBattleSteersAtOnce) {
    auto [walker, target, dino] = StartAHold();
    ASSERT_TRUE(dino.isSeparation);

    // Ends the battle right after the frame that started the hold, while most of its second is
    // still to run.
    dino.End();

    EXPECT_FALSE(dino.isSeparation);
    EXPECT_FLOAT_EQ(dino.separationTime, 1.0f) << "as a new unit has it";
}

TEST_F(DinosaurCombatTest, WeakDirectionFollowsTheBoardEdgesThenTheNearerMatesAtEitherSide) {
    struct Mate {
        glm::vec3 offset;
        bool dead;
    };
    struct Case {
        const char* what;
        bool player;
        float x;       // offset from the centre line; the cell x of the edge cases is added below
        int edgeCell;  // -1: none
        std::vector<Mate> mates;
        int expected;
    };
    // Away from the edges the expected values follow a tally: the unit itself counts -1, a living
    // mate nearer than the target adds 1 at the right and takes 1 away at the left. Two at the
    // right give 1. If one of them is dead or too far, the sum is 0, which still yields -1.
    const Case cases[] = {
        {"left of the first cell", true, -0.05f, 0, {}, 1},
        {"on the first cell's x", true, 0.0f, 0, {}, 1},
        {"on the last cell's x", true, 0.0f, 14, {}, -1},
        {"right of the last cell", true, 0.05f, 14, {}, -1},
        {"alone: the unit itself counts -1", true, 0.0f, -1, {}, -1},
        {"two mates at the right", true, 0.0f, -1, {{{0.5f, 0, 0}, false}, {{0.6f, 0, 0.2f}, false}}, 1},
        {"two mates at the right, one dead", true, 0.0f, -1, {{{0.5f, 0, 0}, false}, {{0.6f, 0, 0.2f}, true}}, -1},
        {"two mates at the right, one farther than the target",
         true,
         0.0f,
         -1,
         {{{0.5f, 0, 0}, false}, {{0.6f, 0, 2.5f}, false}},
         -1},
        {"two mates at the left", true, 0.0f, -1, {{{-0.5f, 0, 0}, false}, {{-0.6f, 0, 0.2f}, false}}, -1},
        {"a computer unit's right is the player's left",
         false,
         0.0f,
         -1,
         {{{-0.5f, 0, 0}, false}, {{-0.6f, 0, -0.2f}, false}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartBoard();
        // An edge case is placed relative to the cell's real position; with an offset of 0 it lies
        // exactly on the cell's x, which already counts as the edge.
        const float x = c.x + (c.edgeCell >= 0 ? CellPosition(c.edgeCell).x : 0.0f);
        // The unit and its target stand at z -1 and 1, so they are 2 apart. A mate at offset (0.6,
        // 0, 2.5) is about 2.57 away and thus farther than the target.
        const float ownZ = c.player ? -1.0f : 1.0f;
        ItemStandby& self = Spawn("X", c.player, {x, 0.0f, ownZ});
        ItemStandby& target = Spawn("Y", !c.player, {x, 0.0f, -ownZ});
        for (const Mate& mate : c.mates) {
            ItemStandby& unit = Spawn("A", c.player, glm::vec3(x, 0.0f, ownZ) + mate.offset);
            // Only the state is written, so the mate counts as dead without the rest of dying
            // being run.
            if (mate.dead) unit.combatBase->combatStateEnum = CombatState::Die;
        }
        // The target is needed even though nobody attacks: its distance is the limit within which
        // mates count.
        Dino(self).SetAttAim(target);

        EXPECT_EQ(Dino(self).GetWeakDirection(), c.expected);
    }
}

TEST_F(DinosaurCombatTest, KeepsItsSensorHiddenAndSilentUnlessShown) {
    ItemStandby& unit = Spawn("X", true, {0.0f, 0.0f, 0.0f});
    platform::SceneObject& sensorObject = *unit.Object().Find("SEE");
    EXPECT_FALSE(sensorObject.ActiveSelf()) << "the dinosaur hides its sensor";
    DinosaurSee& sensor = *sensorObject.GetComponent<DinosaurSee>();
    int entered = 0;
    int exited = 0;
    sensor.Init([&] { ++entered; }, [&] { ++exited; });
    const platform::Collider& other = *Obstacle({}, 0.1f, platform::Layers::Default).GetComponent<platform::Collider>();

    // The trigger methods are called by hand, so no physics step is needed and the sensor can
    // still be hidden.
    sensor.OnTriggerEnter(other);
    sensor.OnTriggerStay(other);
    sensor.OnTriggerExit(other);
    EXPECT_EQ(entered, 2) << "entering and every frame inside report as an entry";
    EXPECT_EQ(exited, 1);

    sensor.SetLayer("AIItem");
    EXPECT_EQ(sensorObject.Layer(), SideLayers::AIItem);
    sensor.Show();
    EXPECT_TRUE(sensorObject.ActiveSelf());
    sensor.End();
    EXPECT_FALSE(sensorObject.ActiveSelf());

    // With both callbacks unset the calls below must neither crash nor count: the total stays at 2
    // entries and 1 exit.
    sensor.Init(nullptr, nullptr);
    sensor.OnTriggerEnter(other);
    sensor.OnTriggerExit(other);
    EXPECT_EQ(entered + exited, 3) << "unset callbacks are skipped";
}

}  // namespace

TEST_F(DinosaurCombatTest, EarningsNearTheCoinLimitStopThereInsteadOfOverflowing) {
    StartBoard();
    ItemStandby& striker = Spawn("X", true, {0.0f, 0.0f, 0.0f});
    ItemStandby& target = Spawn("Y", false, {0.0f, 0.0f, 0.3f});
    Dino(striker).SetAttAim(target);
    // One below the largest value, so adding the 5 earned by the blow would overflow; the sum has
    // to stop at the maximum.
    VellSceneManager::Instance().coinEARN = std::numeric_limits<int32_t>::max() - 1;
    // 72 frames cover the two that lead into the attack and the second until the blow. The hit
    // points then show that exactly one blow landed, so the coins were really added to.
    RunFor(1.2f);
    EXPECT_EQ(target.combatBase->HP, kTargetHP - kStrikerATK);
    EXPECT_EQ(VellSceneManager::Instance().coinEARN, std::numeric_limits<int32_t>::max());
}
