/*
 * Takes battles on the board from the start to the return of the units: listing both sides,
 * choosing targets, deciding the winner, closing the screen, raising the level and refilling the
 * pools. Most tests build a board from cells and unit names, call Show to begin, then move or kill
 * units directly instead of waiting for a fight to play out. RunFor passes the delays. A probe
 * placed in the screen's template counts closes and notes the level at that moment, because the
 * close has to come before the level rises.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/CombatBase.h"
#include "battle/FlowFixture.h"
#include "board/CollStandby.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/GameData.h"
#include "platform/data/Template.h"
#include "platform/scene/Animator.h"
#include "platform/scene/SceneObject.h"
#include "ui/UIBase.h"

namespace {

// Stands in for the battle screen: closing it is the moment the reward wheel reads the level.
class ClosingProbe : public UIBase {
public:
    // Static, because the registry creates the component from a template and the tests hold no
    // pointer to it. The values therefore outlive a test and must be zeroed before each use.
    static inline int closes = 0;
    static inline int levelAtClose = 0;

    void Close() override {
        ++closes;
        levelAtClose = GamTools::Level();
        UIBase::Close();
    }
};

class BattleFlowTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // The template below names the component by this string, so the type has to be registered
        // before a screen is built from it.
        platform::ComponentRegistry::Register("ClosingProbe", [] { return std::make_unique<ClosingProbe>(); });
        WriteTemplate("Prefabs/UI/ComUI",
                      R"({"name": "ComUI", "components": [{"type": "CanvasGroup"}, {"type": "ClosingProbe"}]})");
        ClosingProbe::closes = 0;
        ClosingProbe::levelAtClose = 0;
    }

    // Two soldiers A on player cells 0 and 1 against level 1 (X, then B), fighting.
    VellSceneManager& TwoAgainstTwo() {
        VellSceneManager& board = BoardWith({{0, "A"}, {1, "A"}});
        board.Show();
        return board;
    }

    static void KillSide(const std::vector<ItemStandby*>& side) {
        // A copy: each death shrinks the living list.
        const std::vector<ItemStandby*> doomed = side;
        for (ItemStandby* unit : doomed) Kill(*unit);
    }
};

}  // namespace

TEST_F(BattleFlowTest, TheStartSequenceListsBothSidesAndHandsEveryUnitToItsCombatant) {
    VellSceneManager& board = BoardWith({{4, "X"}, {1, "A"}});
    // Leftovers as if from an earlier battle; the checks below show that Show clears them.
    board.isWin = true;
    board.coinEARN = 9;
    board.Show();
    ASSERT_EQ(board.playerItemStandbys.size(), 2u);
    EXPECT_EQ(board.playerItemStandbys[0], &PlayerUnit(1)) << "in cell order";
    EXPECT_EQ(board.playerItemStandbys[1], &PlayerUnit(4));
    EXPECT_EQ(board.ComPlayer, board.playerItemStandbys);
    EXPECT_EQ(board.ComAI, board.aiItemStandbys);
    EXPECT_EQ(board.ComAI.size(), 2u);
    EXPECT_TRUE(board.isCombat);
    EXPECT_FALSE(board.isWin);
    EXPECT_EQ(board.coinEARN, 0);
    for (ItemStandby* unit : board.ComPlayer) {
        EXPECT_TRUE(Combat(*unit).isShow);
        EXPECT_EQ(Combat(*unit).HP, unit->baseData->HP);
        EXPECT_FALSE(unit->collStandby->Object().ActiveSelf()) << "no drag during a battle";
    }
    for (ItemStandby* unit : board.ComAI) EXPECT_TRUE(Combat(*unit).isShow);
}

TEST_F(BattleFlowTest, EachWaitingUnitGetsTheNearestEnemyAndTiesGoToTheEarlierEntry) {
    // The unit under test stands at the origin. Enemies at (1,0,1) and (-1,0,1) are equally far,
    // so entry 0 wins whichever side it is on; at (0,0,2) and (0,0,1) the second is nearer, so
    // entry 1 wins.
    const struct {
        bool player;  // the side of the unit being given a target
        glm::vec3 first;
        glm::vec3 second;
        size_t expected;
    } cases[] = {
        {true, {1, 0, 1}, {-1, 0, 1}, 0},    {true, {-1, 0, 1}, {1, 0, 1}, 0},   {true, {0, 0, 2}, {0, 0, 1}, 1},
        {false, {1, 0, -1}, {-1, 0, -1}, 0}, {false, {0, 0, -2}, {0, 0, -1}, 1},
    };
    for (const auto& c : cases) {
        VellSceneManager& board = TwoAgainstTwo();
        std::vector<ItemStandby*>& own = c.player ? board.ComPlayer : board.ComAI;
        std::vector<ItemStandby*>& enemies = c.player ? board.ComAI : board.ComPlayer;
        own[0]->Object().SetPosition({0, 0, 0});
        // The second unit of the same side stands nine units back, on the side away from the
        // enemies.
        own[1]->Object().SetPosition({0, 0, c.player ? -9.0f : 9.0f});
        enemies[0]->Object().SetPosition(c.first);
        enemies[1]->Object().SetPosition(c.second);
        board.AllotAim();
        EXPECT_EQ(Combat(*own[0]).aimItemStandby, enemies[c.expected])
            << (c.player ? "player" : "computer") << " case " << c.first.x << "," << c.first.z;
        // Being given a target also sets the unit walking.
        EXPECT_EQ(Combat(*own[0]).combatStateEnum, CombatState::Move);
    }
}

TEST_F(BattleFlowTest, PlayerUnitsAreRetargetedWhileWalkingComputerUnitsOnlyWhenIdle) {
    const struct {
        bool player;
        CombatState state;
        bool retargeted;
    } cases[] = {
        {true, CombatState::idle, true},  {true, CombatState::Move, true},   {true, CombatState::Att, false},
        {false, CombatState::idle, true}, {false, CombatState::Move, false}, {false, CombatState::Att, false},
        {true, CombatState::Win, false},  {false, CombatState::Die, false},
    };
    for (const auto& c : cases) {
        VellSceneManager& board = TwoAgainstTwo();
        std::vector<ItemStandby*>& own = c.player ? board.ComPlayer : board.ComAI;
        std::vector<ItemStandby*>& enemies = c.player ? board.ComAI : board.ComPlayer;
        // The sides face each other along z, so the sign puts the enemies ahead of the unit on
        // either side.
        const float away = c.player ? 1.0f : -1.0f;
        own[0]->Object().SetPosition({0, 0, 0});
        enemies[0]->Object().SetPosition({0, 0, 3 * away});
        enemies[1]->Object().SetPosition({0, 0, 1 * away});
        CombatBase& subject = Combat(*own[0]);
        // The unit starts out aiming at the enemy three units away while the other stands one unit
        // away. A new choice therefore shows as enemies[1], and an untouched target as enemies[0].
        subject.SetAttAim(*enemies[0]);
        // Set after the target, so that whatever SetAttAim does to the state cannot disturb the
        // case.
        subject.combatStateEnum = c.state;
        board.AllotAim();
        EXPECT_EQ(subject.aimItemStandby, c.retargeted ? enemies[1] : enemies[0])
            << (c.player ? "player" : "computer") << " in state " << static_cast<int>(c.state);
    }
}

TEST_F(BattleFlowTest, TheDeathThatEmptiesASideDecidesTheBattleOnceAndTheOtherSideCheers) {
    for (const bool computerFalls : {true, false}) {
        VellSceneManager& board = TwoAgainstTwo();
        // Copies, because a death during the battle removes the unit from the board's list, and
        // losers[1] must still be valid after losers[0] has fallen.
        const std::vector<ItemStandby*> winners = computerFalls ? board.ComPlayer : board.ComAI;
        const std::vector<ItemStandby*> losers = computerFalls ? board.ComAI : board.ComPlayer;
        Kill(*losers[0]);
        // EndShow is the delayed call that ends the battle, so a pending one means that the battle
        // has been decided.
        EXPECT_FALSE(board.IsInvoking("EndShow")) << "one loser still lives";
        Kill(*losers[1]);
        EXPECT_EQ(board.isWin, computerFalls);
        EXPECT_TRUE(board.IsInvoking("EndShow"));
        for (ItemStandby* unit : winners) {
            EXPECT_FALSE(Combat(*unit).isShow) << "cheering units stop stepping";
            EXPECT_EQ(Combat(*unit).combatStateEnum, CombatState::idle) << "Win leaves the state";
            EXPECT_TRUE(unit->_animator->GetBool("Win"));
        }

        // A survivor still hit by a blow already on its way changes nothing in the decided battle.
        Kill(*winners[0]);
        EXPECT_EQ(Combat(*winners[0]).combatStateEnum, CombatState::Die);
        // Deaths after the decision no longer shrink the list, so the winning side cannot run
        // empty and turn the result round.
        EXPECT_EQ((computerFalls ? board.ComPlayer : board.ComAI).size(), 2u);
        EXPECT_EQ(board.isWin, computerFalls);

        board.AllotAim();
        EXPECT_EQ(Combat(*winners[1]).aimItemStandby, nullptr) << "a decided battle gives no targets";
    }
}

TEST_F(BattleFlowTest, TwoSecondsAfterTheDecisionTheScreenClosesAndOnlyAWinRaisesTheLevel) {
    for (const bool won : {true, false}) {
        ClosingProbe::closes = 0;
        VellSceneManager& board = TwoAgainstTwo();
        ASSERT_EQ(GamTools::Level(), 1);
        KillSide(won ? board.ComAI : board.ComPlayer);
        // The two runs bracket the delay: nothing has closed at 1.9 seconds, and everything is
        // done by 2.1.
        RunFor(1.9f);
        EXPECT_EQ(ClosingProbe::closes, 0);
        EXPECT_TRUE(board.isCombat);
        RunFor(0.2f);
        EXPECT_EQ(ClosingProbe::closes, 1);
        EXPECT_EQ(ClosingProbe::levelAtClose, 1) << "the wheel sees the level just played";
        EXPECT_EQ(GamTools::Level(), won ? 2 : 1);
        EXPECT_FALSE(board.isCombat);
        // The level outlives the board. The won round leaves it at 2, and the next round expects
        // to start from 1.
        GamTools::SetLevel(1);
    }
}

TEST_F(BattleFlowTest, TheEndHandsEveryUnitBackAndTheDeadOnesFiveSecondsLater) {
    VellSceneManager& board = TwoAgainstTwo();
    ItemStandby& survivor = PlayerUnit(0);
    ItemStandby& fallen = PlayerUnit(1);
    ItemStandby& dinosaur = ComputerUnit(0);
    Kill(fallen);
    // This empties the computer's side and so starts the two-second delay that the next line runs
    // out.
    KillSide(board.ComAI);
    RunFor(2.0f);
    ASSERT_FALSE(board.isCombat);

    EXPECT_FALSE(survivor.Object().ActiveSelf()) << "a living unit rests at once";
    for (ItemStandby* unit : {&survivor, &fallen, &dinosaur}) {
        EXPECT_FALSE(Combat(*unit).isShow);
        EXPECT_EQ(Combat(*unit).aimItemStandby, nullptr);
        EXPECT_FALSE(unit->_animator->GetBool("Die"));
        EXPECT_FALSE(unit->_animator->GetBool("Win"));
    }
    for (ItemStandby* dead : {&fallen, &dinosaur}) {
        EXPECT_TRUE(dead->Object().ActiveSelf()) << "parked out of sight first";
        EXPECT_FLOAT_EQ(dead->Object().Position().y, kParkedHeight);
    }
    // The pool hands out a resting object, so getting a different one shows that the dinosaur is
    // still held back.
    EXPECT_NE(&ObjectPool::GetObj("X"), &dinosaur.Object()) << "not in the pool yet";

    RunFor(5.0f);
    EXPECT_FALSE(fallen.Object().ActiveSelf());
    EXPECT_FALSE(dinosaur.Object().ActiveSelf());
    EXPECT_EQ(&ObjectPool::GetObj("A"), &survivor.Object());
    // The call before took the survivor out of rest, so this second call must give the other
    // soldier and not the same one again.
    EXPECT_EQ(&ObjectPool::GetObj("A"), &fallen.Object());
    EXPECT_EQ(&ObjectPool::GetObj("X"), &dinosaur.Object());
}

TEST_F(BattleFlowTest, ADeadUnitWaitsOutOfSightForFiveSecondsBeforeItRestsInItsPool) {
    // The board is empty and Show is not called, so no battle runs and nothing but the unit's own
    // delay is at work.
    BoardWith({});
    ItemStandby& dead = Fighter("X", false, glm::vec3(1.0f, 0.0f, 2.0f));
    Kill(dead);
    // Called by hand, so the five seconds count from here and not from the end of a battle.
    Combat(dead).End();

    RunFor(4.9f);
    EXPECT_TRUE(dead.Object().ActiveSelf());
    EXPECT_FLOAT_EQ(dead.Object().Position().y, kParkedHeight);
    EXPECT_NE(&ObjectPool::GetObj("X"), &dead.Object()) << "not in the pool at 4.9 s";

    RunFor(0.2f);
    EXPECT_FALSE(dead.Object().ActiveSelf());
    EXPECT_EQ(&ObjectPool::GetObj("X"), &dead.Object()) << "in the pool at 5.1 s";
}

TEST_F(BattleFlowTest, ABattleWithAnEmptySideIsDecidedAtOnce) {
    // Level 2 has no computer units.
    layouts_ = GameData::LoadLevelSceneData(
        "flow layouts", R"({"LevelSceneDataInfo": [[{"ObjEnum": "Dinosaur", "PosIndex": 1, "ObjIndex": 1}], []]})");
    // Bound again after the layouts were replaced, and before any case picks its level.
    GamTools::BindData(&catalogue_, &layouts_, &economy_);
    const struct {
        std::map<int, std::string> army;
        int level;
        // An empty computer side is a win only if the player has a unit. With both sides empty the
        // battle is lost, so the player's empty side decides.
        bool won;
    } cases[] = {
        {{{0, "A"}}, 2, true},
        {{}, 1, false},
        {{}, 2, false},
    };
    for (const auto& c : cases) {
        ClosingProbe::closes = 0;
        // The level comes before the board, since it determines which computer units the board
        // gets.
        GamTools::SetLevel(c.level);
        VellSceneManager& board = BoardWith(c.army);
        board.Show();
        Frame();
        EXPECT_EQ(board.isWin, c.won) << c.army.size() << " player units, level " << c.level;
        EXPECT_TRUE(board.IsInvoking("EndShow"));
        // At least one side is empty in each case, so its loop checks nothing; the units left
        // standing must cheer.
        for (ItemStandby* unit : board.ComPlayer) EXPECT_TRUE(unit->_animator->GetBool("Win"));
        for (ItemStandby* unit : board.ComAI) EXPECT_TRUE(unit->_animator->GetBool("Win"));
        RunFor(2.0f);
        EXPECT_EQ(ClosingProbe::closes, 1);
        EXPECT_FALSE(board.isCombat);
    }
}
