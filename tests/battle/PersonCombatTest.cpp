/*
 * Follows a soldier's ranged attack from choosing a target to the blow landing. The attack starts
 * on the next frame, the projectile leaves about 0.7 s in and flies for 0.5 s, so the first blow
 * lands near 1.2 s; the waits in these tests are chosen around those moments. Damage and coins
 * come with the arrival, not with the end of the attack. The later tests kill the shooter or
 * change its target between those moments to see who is struck and whether the blow earns.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "battle/CombatKindsFixture.h"
#include "battle/PersonAttItem.h"
#include "battle/PersonCombat.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/VellSceneManager.h"
#include "platform/scene/SceneObject.h"

namespace {

constexpr int kTargetHP = 300;   // Y's record
constexpr int kShooterATK = 30;  // A's record
// Paid for a blow that lands, not for a kill: the target still has 270 of its 300 hit points when
// these coins are counted.
constexpr int kShooterEARN = 2;

// Projectiles made so far, in flight or resting.
int ProjectilesMade() {
    int made = 0;
    // Landed projectiles stay under this holder while they rest, so this counts objects made, and
    // a reused one adds nothing.
    for (const auto& child : ObjectPool::ItemBase()->Children())
        made += child->GetComponent<PersonAttItem>() != nullptr;
    return made;
}

// Returns the first projectile still flying, or null. isShow drops on arrival, one frame before
// the object goes back to its pool.
PersonAttItem* InFlight() {
    for (const auto& child : ObjectPool::ItemBase()->Children()) {
        auto* projectile = child->GetComponent<PersonAttItem>();
        if (projectile != nullptr && projectile->isShow) return projectile;
    }
    return nullptr;
}

int Coins() { return VellSceneManager::Instance().coinEARN; }

// A player soldier facing a computer dinosaur across the board, each side with a reserve
// unit so that no single death decides the battle.
class PersonCombatTest : public CombatKindsFixture {
protected:
    void SetUp() override {
        CombatKindsFixture::SetUp();
        Arm();
    }

    // A new board with the four units.
    void Arm() {
        // Starting the board resets the engine and everything in it, so the pointers below are set
        // anew and older ones must not be used. Coins start again from zero too, which lets the
        // cases in one test be counted separately.
        StartBoard();
        shooter = &Spawn("A", true, {0.0f, 0.0f, -1.0f});
        target = &Spawn("Y", false, {0.5f, 0.0f, 1.5f});
        Spawn("B", true, {1.0f, 0.0f, -1.0f});
        other = &Spawn("Y", false, {-1.0f, 0.0f, 1.0f});
    }

    // Valid until the next Arm. The reserve soldier B is not kept, as no test needs to reach it.
    ItemStandby* shooter = nullptr;
    ItemStandby* target = nullptr;
    ItemStandby* other = nullptr;
};

TEST_F(PersonCombatTest, AttacksAtOnceLaunchesAtSevenTenthsAndLandsHalfASecondLater) {
    PersonCombat& soldier = Soldier(*shooter);
    soldier.SetAttAim(*target);
    Frame();
    EXPECT_EQ(soldier.combatStateEnum, CombatState::Att) << "a soldier attacks at any range";
    EXPECT_TRUE(soldier.isAtt);
    EXPECT_TRUE(soldier.LaunchTrm->ActiveSelf()) << "the launch point shows from the attack's start";
    // The target's position minus the shooter's: (0.5, 0, 1.5) - (0, 0, -1).
    const glm::vec3 facing = glm::normalize(glm::vec3(0.5f, 0.0f, 2.5f));
    EXPECT_NEAR(glm::dot(shooter->Object().Forward(), facing), 1.0f, 1e-4f);

    // Stops just short of the launch at 0.7 s; the next 0.1 s carries the attack past it.
    RunFor(0.65f);
    EXPECT_EQ(ProjectilesMade(), 0);
    RunFor(0.1f);
    const PersonAttItem* projectile = InFlight();
    ASSERT_NE(projectile, nullptr) << "launched 0.7 s into the attack";
    EXPECT_FALSE(soldier.LaunchTrm->ActiveSelf());
    EXPECT_NEAR(glm::dot(projectile->Object().Forward(), facing), 1.0f, 1e-4f) << "turned as the shooter";
    // The path runs from the launch point to the side marker and not to the unit's root, so it
    // need not match the shooter's facing in height.
    ExpectNear(projectile->moveDis, target->combatBase->ThisPos().Position() - soldier.LaunchTrm->Position(),
               "aimed at the target's side marker");

    // About 1.1 s in: the second attack has begun while the first projectile is still in the air,
    // so the target must be unhurt.
    RunFor(0.35f);
    EXPECT_EQ(target->combatBase->HP, kTargetHP) << "the attack's end strikes nothing";
    EXPECT_TRUE(soldier.isAtt) << "the next attack began";
    EXPECT_TRUE(soldier.LaunchTrm->ActiveSelf());
    // Passes the landing at about 1.2 s but stays well before the second launch, so exactly one
    // blow counts: 300 - 30 = 270.
    RunFor(0.2f);
    EXPECT_EQ(target->combatBase->HP, kTargetHP - kShooterATK) << "the arrival strikes";
    EXPECT_EQ(Coins(), kShooterEARN);
    ExpectNear(shooter->Object().Position(), {0.0f, 0.0f, -1.0f}, "a soldier never walks");
}

TEST_F(PersonCombatTest, OnlyThePlayersSoldierIsHeardAndOnlyAtTheLaunch) {
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player ? "the player's" : "the computer's");
        StartBoard();
        SwitchSoundOn();
        // The computer's round mirrors the positions in z, so the two rounds differ only in side.
        ItemStandby& soldier = Spawn("A", player, {0.0f, 0.0f, player ? -1.0f : 1.0f});
        ItemStandby& aim = Spawn("Y", !player, {0.5f, 0.0f, player ? 1.5f : -1.5f});
        Soldier(soldier).SetAttAim(aim);
        RunFor(0.65f);
        EXPECT_EQ(TimesHeard("shot"), 0) << "before the launch";
        RunFor(0.1f);
        // Makes sure a shot really left; otherwise a count of zero on the computer's side could
        // just mean that nothing was launched.
        ASSERT_NE(InFlight(), nullptr);
        EXPECT_EQ(TimesHeard("shot"), player ? 1 : 0) << "at the launch";
    }
}

TEST_F(PersonCombatTest, AShooterThatDiesBeforeTheLaunchNeverLaunchesOneThatDiesAfterStillLands) {
    struct Case {
        const char* what;
        float diesAt;
        bool lands;
    };
    // 0.5 s falls before the launch at 0.7 s, and 0.9 s falls between launch and landing.
    const Case cases[] = {
        {"dies before the launch", 0.5f, false},
        {"dies after the launch", 0.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arm();
        Soldier(*shooter).SetAttAim(*target);
        Frame();
        RunFor(c.diesAt);
        Kill(*shooter);
        // Checked with no frame in between: the fatal blow changes the state within the call.
        ASSERT_EQ(shooter->combatBase->combatStateEnum, CombatState::Die);
        // Runs past the landing time in both cases. A shooter still alive would have launched
        // again by about 1.7 s, so a count of one also shows that the dead one stopped.
        RunFor(1.0f);

        EXPECT_EQ(ProjectilesMade(), c.lands ? 1 : 0);
        EXPECT_EQ(target->combatBase->HP, c.lands ? kTargetHP - kShooterATK : kTargetHP);
        EXPECT_EQ(Coins(), c.lands ? kShooterEARN : 0) << "a dead shooter's blow still earns";
    }
}

TEST_F(PersonCombatTest, TheArrivingBlowFallsOnTheShootersTargetAtArrival) {
    enum class Meanwhile { NewTarget, NoNewTarget, TargetCleared };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
    };
    // The projectile holds no victim of its own; the shooter's target at arrival decides. A dead
    // target leaves the coins at zero.
    const Case cases[] = {
        {"a new target meanwhile takes the blow", Meanwhile::NewTarget},
        {"without a new target the dead one takes it, uncounted", Meanwhile::NoNewTarget},
        {"with no target at all nothing is struck", Meanwhile::TargetCleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arm();
        PersonCombat& soldier = Soldier(*shooter);
        soldier.SetAttAim(*target);
        Frame();
        // Just past the launch, so the target dies while the projectile is in the air.
        RunFor(0.75f);
        ASSERT_NE(InFlight(), nullptr);
        Kill(*target);
        Frame();
        if (c.meanwhile == Meanwhile::NewTarget) soldier.SetAttAim(*other);
        if (c.meanwhile == Meanwhile::TargetCleared) soldier.aimItemStandby = nullptr;
        // Reaches about 1.25 s, past the landing. Even an attack begun on the new target here
        // would not launch before about 1.45 s, so an empty sky means that the first projectile
        // arrived.
        RunFor(0.5f);

        const bool struck = c.meanwhile == Meanwhile::NewTarget;
        EXPECT_EQ(InFlight(), nullptr) << "the projectile arrived";
        // Checked in every case, so a blow straying to the bystander would show as well.
        EXPECT_EQ(other->combatBase->HP, struck ? kTargetHP - kShooterATK : kTargetHP);
        EXPECT_EQ(Coins(), struck ? kShooterEARN : 0);
    }
}

}  // namespace
