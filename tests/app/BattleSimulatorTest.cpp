#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/BattleSimulator.h"
#include "board/ObjectPool.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/Engine.h"

namespace {

class BattleSimulatorTest : public ::testing::Test {
protected:
    BattleSimulator simulator{REX_ASSETS, 7};
    platform::Log::Silence silence_;
};

TEST_F(BattleSimulatorTest, ABattleDoesNotDependOnTheBattlesBeforeIt) {
    const Army army = simulator.ParseArmy("1=Stalker,2=Raptor,3=Raptor,12=Rifleman,13=Private");
    const Army other = simulator.ParseArmy("1=Hatchling,12=Rookie");
    const BattleOutcome first = simulator.Fight(army, 12);
    simulator.Fight(other, 30);
    simulator.Fight(army, 20);
    const BattleOutcome again = simulator.Fight(army, 12);
    EXPECT_EQ(first.won, again.won);
    EXPECT_EQ(first.frames, again.frames);
    EXPECT_EQ(first.earned, again.earned);
}

// The board is kept from battle to battle; a battle must still go exactly as on a new board, whatever
// was fought before it: other levels, other armies, two units of one name, soldiers' shots in flight
// and dead units waiting when the last battle was decided.
TEST_F(BattleSimulatorTest, AKeptBoardPlaysEveryBattleAsANewBoardDoes) {
    const struct {
        const char* army;
        int level;
    } battles[] = {
        {"1=Marshal,2=Colonel,3=Major,4=Captain,5=Commando,6=Rex,7=Dreadmaw,8=Thunderclaw,9=Ironjaw,10=Frillneck,"
         "11=Marshal,12=Rex,13=Colonel,14=Dreadmaw,15=Major",
         45},
        {"1=Rookie,2=Rifleman,3=Corporal,6=Sergeant,8=Private,11=Raptor,12=Stalker,13=Crestback", 20},
        {"1=Crestback,2=Crestback,3=Crestback,4=Crestback,5=Stalker,6=Stalker,7=Stalker,8=Stalker,9=Stalker,"
         "10=Stalker,11=Stalker,12=Stalker,13=Rifleman,14=Rifleman,15=Rifleman",
         45},
        {"1=Stalker,2=Raptor,3=Raptor,12=Rifleman,13=Private", 60},
        {"1=Dreadmaw,2=Dreadmaw,5=Rex,9=Marshal", 33},
        {"", 1},
        {"1=Rookie,2=Rifleman,3=Corporal,6=Sergeant,8=Private,11=Raptor,12=Stalker,13=Crestback", 20},
    };
    std::vector<BattleOutcome> kept;
    for (const auto& battle : battles) kept.push_back(simulator.Fight(simulator.ParseArmy(battle.army), battle.level));
    for (size_t i = 0; i < std::size(battles); ++i) {
        SCOPED_TRACE(std::to_string(battles[i].level) + ": " + battles[i].army);
        // Another engine: the simulator sets a new board up for this one battle.
        platform::Engine::Reset(1);
        const BattleOutcome fresh = simulator.Fight(simulator.ParseArmy(battles[i].army), battles[i].level);
        EXPECT_EQ(kept[i].won, fresh.won);
        EXPECT_EQ(kept[i].decided, fresh.decided);
        EXPECT_EQ(kept[i].frames, fresh.frames);
        EXPECT_EQ(kept[i].earned, fresh.earned);
    }
}

// A balance run fights thousands of battles on the kept board: the units that died, the shots in
// flight and the labels rising when a battle was decided are all handed out again, none left behind.
TEST_F(BattleSimulatorTest, AKeptBoardMakesNoNewObjectsForTheSameBattleAgain) {
    const Army army = simulator.ParseArmy("1=Stalker,2=Raptor,3=Raptor,4=Rifleman,5=Private,12=Rifleman,13=Private");
    const BattleOutcome first = simulator.Fight(army, 40);
    ASSERT_TRUE(first.decided);
    const size_t units = ObjectPool::ObjBase()->ChildCount();
    const size_t shotsAndLabels = ObjectPool::ItemBase()->ChildCount();
    ASSERT_GT(shotsAndLabels, 0u) << "no soldier fired: the army no longer fits the level";
    for (int battle = 0; battle < 3; ++battle) simulator.Fight(army, 40);
    EXPECT_EQ(ObjectPool::ObjBase()->ChildCount(), units);
    EXPECT_EQ(ObjectPool::ItemBase()->ChildCount(), shotsAndLabels);
}

TEST_F(BattleSimulatorTest, BadArmyTextNamesTheEntry) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1=Rookie,16=Raptor", "--army: entry 2 \"16=Raptor\": the cell must be a number from 1 to 15"},
        {"0=Rookie", "entry 1 \"0=Rookie\": the cell must be a number from 1 to 15"},
        {"x=Rookie", "the cell must be a number"},
        {"3=Rookie,3=Raptor", "entry 2 \"3=Raptor\": this cell is already taken"},
        {"3=Rookie,4=rookie", "entry 2 \"4=rookie\": no unit of the catalogue bears this name"},
        {"3=Rookie,", "entry 2 \"\": expected CELL=NAME"},
    };
    for (const auto& c : cases) {
        try {
            simulator.ParseArmy(c.text);
            ADD_FAILURE() << c.text << " was taken";
        } catch (const platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(BattleSimulatorTest, CellsCountFromOneAndNoArmyIsTheNewGamesArmy) {
    EXPECT_EQ(simulator.ParseArmy("1=Rookie,15=Raptor"), (Army{{0, "Rookie"}, {14, "Raptor"}}));
    EXPECT_EQ(simulator.ParseArmy(""), (Army{{12, "Hatchling"}}));
}

TEST_F(BattleSimulatorTest, TheFirstBattleIsWonAndPaysItsBites) {
    const BattleOutcome outcome = simulator.Fight(simulator.NewGameArmy(), 1);
    EXPECT_TRUE(outcome.decided);
    EXPECT_TRUE(outcome.won);
    EXPECT_EQ(outcome.earned, 4);
}

// The tests run the game and simulators in one process: what a simulator bound for its
// battles goes back to what was bound before.
TEST_F(BattleSimulatorTest, AnotherSimulatorComingAndGoingLeavesThisOneBound) {
    {
        BattleSimulator other{REX_ASSETS, 3};
        other.Fight(other.NewGameArmy(), 2);
    }
    EXPECT_EQ(GamTools::CurrentBinding().catalogue, &simulator.Catalogue());
    EXPECT_EQ(simulator.ParseArmy("1=Rookie"), (Army{{0, "Rookie"}}));
    EXPECT_TRUE(simulator.Fight(simulator.NewGameArmy(), 1).won);
}

}  // namespace
