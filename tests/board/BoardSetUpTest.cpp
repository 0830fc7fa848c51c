/*
 * Checks how a board is built from the catalogue, the level layouts and the save, and how it
 * reports a panel that lacks a part. Where a test needs its own save or layouts it writes them
 * before StartBoard, because the board reads them while it starts. The results are then read back
 * as text for player, computer and saved cells, and from the units for position, turn and press
 * area. Cells and pool are reached through static members, so a board has to be started before a
 * cell is asked for.
 */
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "board/BoardFixture.h"
#include "board/CollStandby.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/GameData.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace {

using platform::Log;

class BoardSetUpTest : public BoardFixture {};

// The angle in degrees between two rotations.
float DegreesBetween(glm::quat a, glm::quat b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

// Asks for the state in the hierarchy, not the press area's own flag, so a unit that is switched
// off as a whole counts as not pressable too.
bool Pressable(const ItemStandby& unit) { return unit.collStandby->Object().ActiveInHierarchy(); }

}  // namespace

TEST_F(BoardSetUpTest, AFreshInstallStartsWithTheFirstDinosaurOnCell12Only) {
    StartBoard();
    for (int i = 0; i < GamTools::CellCount; ++i) {
        EXPECT_EQ(PlayerCell(i), i == 12 ? "Dinosaur:X" : "Null") << "cell " << i;
        EXPECT_EQ(SavedCell(i), PlayerCell(i)) << "cell " << i;
    }
    // The fallback is the opposite of the expected value here and in the next check, so a key that
    // was not written at all fails the test.
    EXPECT_EQ(Store().GetInt(GamTools::FirstTimeKey, 1), 0);
    EXPECT_EQ(Store().GetInt(GamTools::UnlockKey("X"), 0), 1);
    EXPECT_EQ(UnitOn(12).Position(), CellPosition(12));
    EXPECT_TRUE(Pressable(*GamTools::sceneNowItemDatas[12]->ItemStandby()));
    EXPECT_FALSE(VellSceneManager::Instance().Fanger->ActiveSelf());
}

TEST_F(BoardSetUpTest, ALaterRunBringsTheSavedBoardBackCellByCell) {
    SaveArmy({{0, "A"}, {3, "B"}, {14, "Y"}, {7, "A"}});
    // Cell 5 is empty whatever name is stored with it; cell 7 names a unit the catalogue lost.
    Store().SetString(GamTools::PlayerItemDataNameKey(5), "A");
    // Written after SaveArmy, which stored "A" for this cell, so the cell keeps its kind but names
    // a unit that cannot be found. The board must leave it empty, log the name and go on to cell
    // 14.
    Store().SetString(GamTools::PlayerItemDataNameKey(7), "Gone");
    StartBoard();
    const std::map<int, std::string> expected = {{0, "Person:A"}, {3, "Person:B"}, {14, "Dinosaur:Y"}};
    for (int i = 0; i < GamTools::CellCount; ++i) {
        const auto unit = expected.find(i);
        EXPECT_EQ(PlayerCell(i), unit == expected.end() ? "Null" : unit->second) << "cell " << i;
    }
    EXPECT_TRUE(Log::Contains("'Gone'"));
    for (const int i : {0, 3, 14}) {
        EXPECT_EQ(UnitOn(i).Position(), CellPosition(i)) << "cell " << i;
        EXPECT_LT(DegreesBetween(UnitOn(i).Rotation(), Yaw(kTemplateYaw)), 0.01f)
            << "a new unit keeps its template's turn";
    }
    // Three player units and the two computer units of the layout. Cells 5 and 7 must not leave a
    // stray object under the holder.
    EXPECT_EQ(ObjectPool::ObjBase()->ChildCount(), 3u + 2u);
}

TEST_F(BoardSetUpTest, ComputerUnitsStandOnTheirCellsFacingThePlayer) {
    VellSceneManager& board = StartBoard();
    for (int i = 0; i < GamTools::CellCount; ++i) {
        EXPECT_EQ(ComputerCell(i), i == 0 ? "Dinosaur:X" : i == 3 ? "Person:B" : "Null") << "computer cell " << i;
    }
    // The list holds the computer units in the order of their cells, 0 before 3, and points at the
    // same components as the cells do.
    ASSERT_EQ(board.aiItemStandbys.size(), 2u);
    EXPECT_EQ(board.aiItemStandbys[0], GamTools::sceneAIItemDatas[0]->ItemStandby());
    EXPECT_EQ(board.aiItemStandbys[1], GamTools::sceneAIItemDatas[3]->ItemStandby());
    for (const ItemStandby* unit : board.aiItemStandbys) {
        EXPECT_EQ(unit->Object().Position(), unit->SceneItemData()->_Toggle->Object().Position()) << "on its own cell";
        // The templates are turned 30 degrees, so a half turn shows that the board sets the
        // rotation itself and does not keep the template's.
        EXPECT_LT(DegreesBetween(unit->Object().Rotation(), Yaw(180.0f)), 0.01f);
        EXPECT_FALSE(unit->IsPlayer());
        EXPECT_FALSE(Pressable(*unit));
    }
    // Computer cell 0 holds Dinosaur:X at this point, so a board that saved computer units under
    // the player's keys would show it here.
    EXPECT_EQ(SavedCell(0), "Null") << "computer cells are not saved";
}

// Positions in a layout count from one: PosIndex 4 is cell 3. That makes 0 as much off the grid as
// 21, and both entries must be passed over without disturbing the valid one.
TEST_F(BoardSetUpTest, OnlyLayoutKeysOnTheGridPlaceUnits) {
    // As the loader hands it over: the cell off the grid is carried, not refused.
    layouts_ = GameData::LoadLevelSceneData("test layouts", R"({"LevelSceneDataInfo": [
        [{"ObjEnum": "Person", "PosIndex": 4, "ObjIndex": 1}, {"ObjEnum": "Dinosaur", "PosIndex": 21, "ObjIndex": 1},
         {"ObjEnum": "Dinosaur", "PosIndex": 0, "ObjIndex": 2}],
        [{"ObjEnum": "Dinosaur", "PosIndex": 6, "ObjIndex": 2}]]})");
    // All three entries are still there after loading, so it is the board that drops two of them.
    ASSERT_EQ(layouts_.LevelSceneDataInfo[0].size(), 3u);
    VellSceneManager& board = StartBoard();
    ASSERT_EQ(board.aiItemStandbys.size(), 1u);
    EXPECT_EQ(ComputerCell(3), "Person:A");
    EXPECT_EQ(board.aiItemStandbys[0], GamTools::sceneAIItemDatas[3]->ItemStandby());
}

TEST_F(BoardSetUpTest, TheNextBoardReusesTheUnitsAndLaysOutTheNewLevel) {
    SaveArmy({{4, "X"}});
    VellSceneManager& board = StartBoard();
    // The address is kept to tell later whether the very same object came back or an equal new one
    // was made.
    platform::SceneObject* playerUnit = &UnitOn(4);
    // The end of a battle sends every unit back to its pool.
    playerUnit->GetComponent<ItemStandby>()->Recycle();
    // The loop walks the board's own list, so Recycle must not add to it or remove from it.
    for (ItemStandby* unit : board.aiItemStandbys) unit->Recycle();
    GamTools::SetLevel(2);
    // Starts the same board again instead of calling StartBoard, which would open a new scene and
    // leave no rested units to reuse.
    board.OnStart();

    EXPECT_EQ(PlayerCell(4), "Dinosaur:X");
    EXPECT_EQ(&UnitOn(4), playerUnit) << "the pooled unit comes back";
    // A reused unit has no turn, while a newly made one would stand at the template's 30 degrees,
    // so this also proves the reuse.
    EXPECT_LT(DegreesBetween(playerUnit->Rotation(), glm::quat(1, 0, 0, 0)), 0.01f) << "with the pool's rotation";
    // Cells 0 and 3 held the units of the layout before. They must be cleared, or they would go on
    // pointing at units that now rest in the pool.
    EXPECT_EQ(ComputerCell(0), "Null");
    EXPECT_EQ(ComputerCell(3), "Null");
    EXPECT_EQ(ComputerCell(5), "Dinosaur:Y");
    ASSERT_EQ(board.aiItemStandbys.size(), 1u);
    EXPECT_EQ(board.aiItemStandbys[0]->baseData->Name, "Y");
}

TEST_F(BoardSetUpTest, APanelWithoutWhatTheBoardNeedsIsADataError) {
    // The first panel has no GRIDAI node. The second has the named nodes, but its GRID has no
    // children, so the failure comes one step later, at the first cell.
    const struct {
        const char* panl;
        const char* named;
    } cases[] = {
        {R"({"name": "Panl", "children": [{"name": "Canvas", "children": [{"name": "GRID"}]}]})", "Canvas/GRIDAI"},
        {R"({"name": "Panl", "children": [{"name": "Canvas", "children": [
            {"name": "GRID"}, {"name": "GRIDAI"}, {"name": "Fanger"}]}]})",
         "Canvas/GRID child 0"},
    };
    for (const auto& c : cases) {
        WriteTemplate("Prefabs/Obj/Panl", c.panl);
        try {
            VellSceneManager::Instance().Init();
            ADD_FAILURE() << "no error for a panel without " << c.named;
        } catch (const platform::DataError& e) {
            // The message has to give the template's path and then the part that is missing, as in
            // "Prefabs/Obj/Panl: Canvas/GRIDAI".
            EXPECT_NE(std::string(e.what()).find("Prefabs/Obj/Panl: " + std::string(c.named)), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(BoardSetUpTest, SetFangerShowsOneFingerAndHandsBackItsPointer) {
    VellSceneManager& board = StartBoard();
    platform::SceneObject& fingers = *board.Fanger;
    platform::RectTransform* pointer = board.SetFanger(2, true);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(&pointer->Object(), fingers.Find("2/Hand/F"));
    EXPECT_TRUE(fingers.ActiveSelf());
    EXPECT_TRUE(fingers.Find("2")->ActiveSelf());
    // Hiding returns the pointer as well, so a caller can use the result whichever way it switches
    // the finger.
    EXPECT_EQ(board.SetFanger(2, false), pointer);
    EXPECT_FALSE(fingers.ActiveSelf());
    EXPECT_FALSE(fingers.Find("2")->ActiveSelf());

    // One number below and one above the finger used before. A missing finger gives null and a log
    // line, not an error.
    for (const int missing : {0, 3}) {
        Log::Clear();
        EXPECT_EQ(board.SetFanger(missing, true), nullptr);
        EXPECT_TRUE(Log::Contains("no finger " + std::to_string(missing))) << missing;
    }
}
