#include <gtest/gtest.h>

#include "app/BattleSimulator.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"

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
