/*
 * Checks the combat behaviour that soldiers and dinosaurs share: binding to a unit, entering and
 * leaving a battle, taking hits, earning coins and the timing of an attack. Tests place units with
 * Fighter and hand them a target through SetAttAim, since the target decides what the state
 * machine does next. Some then call one combat method directly, to pin down a single rule; others
 * advance frames, so that states and delayed blows run in their normal order. The expected numbers
 * repeat the unit records of the fixture, so both have to change together.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <string>
#include <vector>

#include "battle/CombatBase.h"
#include "battle/EarnUI.h"
#include "battle/FlowFixture.h"
#include "battle/IdentificationScript.h"
#include "battle/SideLayers.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/VellSceneManager.h"
#include "platform/data/JsonReader.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

class CombatBaseTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        BoardWith({});
    }

    // A player dinosaur X at the origin that has just begun an attack on a computer soldier A
    // within its reach.
    struct Duel {
        ItemStandby& attacker;
        ItemStandby& target;
    };
    // Needs two frames: in the first the idle unit finds its target within reach and enters Att,
    // in the second the attack itself begins and sets isAtt. Callers can therefore count the
    // second until the blow from the moment this returns.
    static Duel AttackUnderWay() {
        ItemStandby& attacker = Fighter("X", true, {0, 0, 0});
        // The target stands about 0.28 units away, within reach, and on the diagonal, so a unit
        // that failed to turn would still look along an axis and be noticed.
        ItemStandby& target = Fighter("A", false, {0.2f, 0, 0.2f});
        Combat(attacker).SetAttAim(target);
        Frame();
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a Duel.
        EXPECT_EQ(Combat(attacker).combatStateEnum, CombatState::Att) << "within reach";
        Frame();
        EXPECT_TRUE(Combat(attacker).isAtt) << "the attack began";
        return {attacker, target};
    }

    static platform::SceneObject& BarHolder(const ItemStandby& unit) { return *unit.Object().Find("Canvas"); }
};

// A blow of 5 leaves soldier A at 5 of 10, so it survives and a second, unwanted blow would show
// in its hit points.
constexpr int kTargetHP = 10;  // soldier A
constexpr int kBlow = 5;       // dinosaur X

}  // namespace

TEST_F(CombatBaseTest, InitBindsTheUnitFindsMarkerAndBarAndHidesBoth) {
    // Taken straight from the pool without entering a battle, so what is seen here comes from
    // binding alone: hit points still 0, marker and bar still hidden.
    ItemStandby& unit = *ObjectPool::GetObj("A").GetComponent<ItemStandby>();
    const CombatBase& combat = Combat(unit);
    EXPECT_EQ(combat.MainStandby, &unit);
    EXPECT_EQ(combat.objBaseData, unit.baseData);
    EXPECT_EQ(combat.itemEnum, ItemEnum::Person);
    EXPECT_EQ(combat.ATK, 4);
    EXPECT_EQ(combat.exp, 1);
    EXPECT_EQ(combat.EARN, 3);
    EXPECT_EQ(combat.HP, 0) << "hit points come with Show";
    EXPECT_EQ(combat.combatStateEnum, CombatState::idle);

    platform::SceneObject& marker = *unit.Object().Find("Identification");
    EXPECT_EQ(combat.identificationScript, marker.GetComponent<IdentificationScript>());
    EXPECT_EQ(combat.identificationScript->itemStandby, &unit);
    EXPECT_EQ(&combat.ThisPos(), &marker);
    EXPECT_FALSE(marker.ActiveSelf());
    EXPECT_EQ(combat.uiHP, unit.Object().Find("Canvas/HP")->GetComponent<platform::Image>());
    EXPECT_FALSE(BarHolder(unit).ActiveSelf());
}

TEST_F(CombatBaseTest, AUnitTemplateWithoutMarkerOrBarIsADataError) {
    // Opens the "children" array without closing it. The text in `extra` adds further parts and
    // the closing bracket, and the loop adds the last brace.
    const char* parts =
        R"("children": [{"name": "Outline"}, {"name": "collStandby"}, {"name": "Arrow", "tag": "Arrow"})";
    const struct {
        std::string extra;
        // Template path, then the missing part. The third case has an HP object without an Image
        // and expects the same message as a template with no Canvas, since the bar is usable only
        // with its image.
        const char* error;
    } cases[] = {
        {R"(, {"name": "Canvas", "children": [{"name": "HP", "components": [{"type": "Image"}]}]}])",
         "Prefabs/Obj/Person/A: Identification"},
        {R"(, {"name": "Identification"}])", "Prefabs/Obj/Person/A: Canvas/HP"},
        {R"(, {"name": "Identification"}, {"name": "Canvas", "children": [{"name": "HP"}]}])",
         "Prefabs/Obj/Person/A: Canvas/HP"},
    };
    for (const auto& c : cases) {
        WriteTemplate("Prefabs/Obj/Person/A", std::string(R"({"name": "A", )") + parts + c.extra + "}");
        try {
            ObjectPool::GetObj("A");
            // Reached only if GetObj returns normally; without this line a template that is
            // wrongly accepted would pass the test.
            ADD_FAILURE() << "no error for " << c.extra;
        } catch (const platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST_F(CombatBaseTest, ShowEntersTheBattleWithFullHitPointsInTheColoursAndOnTheLayerOfItsSide) {
    const struct {
        bool player;
        platform::Color bar;
        int layer;
    } cases[] = {
        {true, {45, 212, 92, 255}, SideLayers::Item},
        {false, {255, 0, 0, 255}, SideLayers::AIItem},
    };
    for (const auto& c : cases) {
        ItemStandby& unit = Fighter("B", c.player, {0, 0, 0});
        CombatBase& combat = Combat(unit);
        EXPECT_TRUE(combat.isShow);
        EXPECT_EQ(combat.HP, 20);
        EXPECT_EQ(combat.uiHP->color, c.bar);
        EXPECT_FLOAT_EQ(combat.uiHP->fillAmount, 1.0f);
        EXPECT_TRUE(BarHolder(unit).ActiveSelf());
        EXPECT_TRUE(combat.ThisPos().ActiveSelf());
        EXPECT_EQ(combat.ThisPos().Layer(), c.layer);

        // The last battle left it dead and hurt; End keeps that, the next Show starts afresh.
        combat.UnderAtt(50, 0);
        // 50 against 20 hit points leaves -30, so the restart below begins from a negative value,
        // an empty bar and the Die state, and Show has to replace the three of them.
        combat.End();
        EXPECT_EQ(combat.combatStateEnum, CombatState::Die);
        EXPECT_FALSE(combat.ThisPos().ActiveSelf());
        EXPECT_FALSE(BarHolder(unit).ActiveSelf());
        combat.Show();
        EXPECT_EQ(combat.combatStateEnum, CombatState::idle);
        EXPECT_EQ(combat.HP, 20);
        EXPECT_FLOAT_EQ(combat.uiHP->fillAmount, 1.0f);
    }
}

TEST_F(CombatBaseTest, HitsLowerTheBarUntilTheUnitDiesOnceAndLaterHitsDoNotCount) {
    const struct {
        std::vector<int> hits;
        // Runs parallel to `hits`: the value UnderAtt must return for the hit at the same index.
        std::vector<bool> counted;
        int hp;
        float fill;
        CombatState state;
    } cases[] = {
        {{5}, {true}, 7, 7.0f / 12.0f, CombatState::idle},
        {{12}, {true}, 0, 0.0f, CombatState::Die},
        {{25, 1}, {true, false}, -13, 0.0f, CombatState::Die},
        {{5, 5, 5, 5}, {true, true, true, false}, -3, 0.0f, CombatState::Die},
    };
    // X starts with 12 hit points. Hits of 5, 5, 5 and 5 give 7, 2 and -3; the third kills, so the
    // fourth is refused and -3 stays. Hit points may go below zero, but the bar stops at 0.
    for (const auto& c : cases) {
        ItemStandby& unit = Fighter("X", true, {0, 0, 0});
        CombatBase& combat = Combat(unit);
        for (size_t i = 0; i < c.hits.size(); ++i) {
            EXPECT_EQ(combat.UnderAtt(c.hits[i], 0), c.counted[i]) << "hit " << i << " of " << c.hits.size();
        }
        EXPECT_EQ(combat.HP, c.hp);
        EXPECT_FLOAT_EQ(combat.uiHP->fillAmount, c.fill);
        EXPECT_EQ(combat.combatStateEnum, c.state);
        // Dying has to switch these together: the unit leaves the battle, bar and marker disappear
        // and the death animation plays. A unit that is merely hurt keeps its place and its
        // display.
        const bool dead = c.state == CombatState::Die;
        EXPECT_EQ(combat.isShow, !dead);
        EXPECT_EQ(BarHolder(unit).ActiveSelf(), !dead);
        EXPECT_EQ(combat.ThisPos().ActiveSelf(), !dead);
        EXPECT_EQ(unit._animator->CurrentState() == "Die", dead);
    }
}

TEST_F(CombatBaseTest, AUnitInTheWinStateOrWithoutHitPointsIgnoresHits) {
    ItemStandby& winner = Fighter("Y", false, {0, 0, 0});
    // Set directly instead of through Win, which also clears isShow; the refusal can then come
    // only from the state.
    Combat(winner).combatStateEnum = CombatState::Win;
    ItemStandby& spent = Fighter("Y", false, {1, 0, 0});
    // The state stays idle here, so this unit checks the rule on hit points apart from the one on
    // the state.
    Combat(spent).HP = 0;
    for (ItemStandby* unit : {&winner, &spent}) {
        const int before = Combat(*unit).HP;
        EXPECT_FALSE(Combat(*unit).UnderAtt(3, 4));
        EXPECT_EQ(Combat(*unit).HP, before);
    }
    // Both units are on the computer's side, where a counted hit does show a label, so an empty
    // list proves that the hits were refused.
    EXPECT_TRUE(ShownLabels().empty()) << "an ignored hit shows no label";
}

TEST_F(CombatBaseTest, ACountedHitByAPlayerUnitEarnsAndAHitOnAComputerUnitShowsTheAttackersEarnings) {
    const struct {
        bool playerAttacks;
        int atk;
        int earned;
        bool label;
    } cases[] = {
        {true, 4, 3, true},
        {true, 100, 3, true},  // the killing blow too
        {false, 4, 0, false},
    };
    for (const auto& c : cases) {
        VellSceneManager& board = VellSceneManager::Instance();
        // Reset for each case because the cases share one board; otherwise the earnings of the
        // first would be carried into the second.
        board.coinEARN = 10;
        // Labels of earlier cases may still be showing, so the test compares the growth in number
        // and not the total.
        const size_t labelsBefore = ShownLabels().size();
        ItemStandby& attacker = Fighter("A", c.playerAttacks, {0, 0, 0});
        ItemStandby& target = Fighter("X", !c.playerAttacks, {0, 0, 1});
        Combat(attacker).ATK = c.atk;
        Combat(attacker).SetAttAim(target);
        // The qualified name bypasses virtual dispatch, so the base version runs at once, with no
        // attack delay and whatever the soldier's own class does instead.
        Combat(attacker).CombatBase::HarmAim();

        EXPECT_EQ(Combat(target).HP, 12 - c.atk);
        EXPECT_EQ(board.coinEARN, 10 + c.earned) << "attack of " << c.atk;
        const std::vector<EarnUI*> labels = ShownLabels();
        ASSERT_EQ(labels.size(), labelsBefore + (c.label ? 1 : 0));
        if (!c.label) continue;
        const EarnUI& label = *labels.back();
        EXPECT_EQ(label.EARNText->text, "$ 3");
        EXPECT_LT(glm::distance(label.Object().Position(), Combat(target).uiHP->Object().Position()), 1e-5f);
    }
}

TEST_F(CombatBaseTest, ATargetFoundDeadDropsTheUnitToIdleAtItsNextStep) {
    for (const CombatState state : {CombatState::Move, CombatState::Att}) {
        ItemStandby& unit = Fighter("X", true, {0, 0, 0});
        ItemStandby& target = Fighter("A", false, {0, 0, 2});
        CombatBase& combat = Combat(unit);
        combat.SetAttAim(target);
        combat.combatStateEnum = state;
        // Confirms that the target counts as valid while it lives, so the change to idle below is
        // due to its death.
        EXPECT_TRUE(combat.ExamineAimItemStandby());
        Kill(target);
        combat.StateManager();
        EXPECT_EQ(combat.combatStateEnum, CombatState::idle) << "from state " << static_cast<int>(state);
        EXPECT_FALSE(combat.isAtt) << "no attack begun on a dead target";
    }
}

TEST_F(CombatBaseTest, AnAttackFacesTheTargetUprightAndStrikesOneSecondAfterItBegan) {
    const Duel duel = AttackUnderWay();
    const platform::SceneObject& attacker = duel.attacker.Object();
    // A dot product above 0.9999 allows less than one degree between the forward and the direction
    // to the target.
    EXPECT_GT(glm::dot(attacker.Forward(), glm::normalize(glm::vec3(1, 0, 1))), 0.9999f);
    EXPECT_GT(attacker.Up().y, 0.9999f);
    EXPECT_EQ(duel.attacker._animator->CurrentState(), "Att");

    // Stops at 0.9 seconds, before the blow; the next 0.15 bring the total to 1.05, just past it.
    // Together they enclose the one-second delay from both sides.
    RunFor(0.9f);
    EXPECT_EQ(Combat(duel.target).HP, kTargetHP);
    RunFor(0.15f);
    EXPECT_EQ(Combat(duel.target).HP, kTargetHP - kBlow);
    EXPECT_FALSE(Combat(duel.attacker).isAtt);
}

TEST_F(CombatBaseTest, WinStopsSteppingButTheAttackUnderWayStillLands) {
    const Duel duel = AttackUnderWay();
    // Win takes the unit out of stepping but leaves the state at Att and the pending blow alone,
    // in contrast to death, which cancels it.
    Combat(duel.attacker).Win();
    EXPECT_FALSE(Combat(duel.attacker).isShow);
    EXPECT_EQ(Combat(duel.attacker).combatStateEnum, CombatState::Att);
    EXPECT_FALSE(Combat(duel.attacker).ThisPos().ActiveSelf());
    RunFor(1.0f);
    EXPECT_EQ(Combat(duel.target).HP, kTargetHP - kBlow);
}

TEST_F(CombatBaseTest, DeathStopsTheAttackUnderWayAndEveryDelayedCallOfTheCombatant) {
    const Duel duel = AttackUnderWay();
    bool delayedCallRan = false;
    Combat(duel.attacker).Invoke("Later", 0.5f, [&delayedCallRan] { delayedCallRan = true; });
    Kill(duel.attacker);
    // Longer than both the 0.5 seconds of the extra call and the full second of the blow, so each
    // would have run by now had death not stopped it.
    RunFor(1.2f);
    EXPECT_EQ(Combat(duel.target).HP, kTargetHP);
    EXPECT_FALSE(delayedCallRan);
}

TEST_F(CombatBaseTest, TheBarKeepsOneWorldOrientationHoweverTheUnitTurns) {
    ItemStandby& unit = Fighter("Y", true, {0, 0, 0});
    unit.Object().SetEulerAngles({0, 75, 0});
    // One step is enough to put the bar back, although its parent has just been turned by 75
    // degrees.
    Combat(unit).StateManager();
    // glm takes w first, so this is the identity rotation, compared in world space.
    EXPECT_EQ(BarHolder(unit).Rotation(), glm::quat(1, 0, 0, 0));
}
