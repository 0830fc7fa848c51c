/*
 * Checks the two ways a unit reaches a player cell without a drag: ShopOBj, which looks for the
 * first empty cell, and GuideShopObj, which is told the cell. Both start from a saved army, so the
 * occupied cells are fixed before the board is built. The tests follow a placed unit through the
 * cell, the save and the pool, and count the holder's children to see whether an object was made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "board/BoardFixture.h"
#include "board/ObjectPool.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"

namespace {

class BuyingTest : public BoardFixture {};

std::map<int, std::string> SoldiersOn(const std::set<int>& cells) {
    std::map<int, std::string> army;
    for (const int i : cells) army[i] = "A";
    return army;
}

std::set<int> AllCellsBut(const std::set<int>& empty) {
    std::set<int> cells;
    for (int i = 0; i < GamTools::CellCount; ++i) {
        if (!empty.contains(i)) cells.insert(i);
    }
    return cells;
}

}  // namespace

TEST_F(BuyingTest, APurchaseLandsOnTheFirstEmptyCellUntilTheGridIsFull) {
    // Landings are listed in the order of the purchases. With 0 and 2 free, the first goes to 0,
    // the second to 2, and then IsShop turns false.
    const struct {
        const char* what;
        std::set<int> occupied;
        std::vector<int> landings;
        bool fullAfter;
    } cases[] = {
        {"cells 0 to 3 taken", {0, 1, 2, 3}, {4}, false},
        {"only 0 and 2 free", AllCellsBut({0, 2}), {0, 2}, true},
        {"a full grid", AllCellsBut({}), {}, true},
    };
    for (const auto& c : cases) {
        SaveArmy(SoldiersOn(c.occupied));
        VellSceneManager& board = StartBoard();
        for (const int cell : c.landings) {
            EXPECT_TRUE(board.ShopOBj(ItemEnum::Dinosaur, "X")) << c.what;
            EXPECT_EQ(PlayerCell(cell), "Dinosaur:X") << c.what;
            EXPECT_EQ(SavedCell(cell), "Dinosaur:X") << c.what;
            EXPECT_EQ(UnitOn(cell).Position(), CellPosition(cell)) << c.what;
        }
        EXPECT_EQ(board.IsShop(), !c.fullAfter) << c.what;
        if (!c.fullAfter) continue;
        // Counted before the refused purchase: the board must look for a cell before it takes a
        // unit from the pool, or the unit would be left without one.
        const size_t units = ObjectPool::ObjBase()->ChildCount();
        EXPECT_EQ(GamTools::GetNullSceneNowItemData(), nullptr) << c.what;
        EXPECT_FALSE(board.ShopOBj(ItemEnum::Person, "A")) << c.what;
        EXPECT_EQ(ObjectPool::ObjBase()->ChildCount(), units) << c.what << ": nothing new is made";
    }
}

TEST_F(BuyingTest, TheTutorialPlacesOnItsCellAndItsActionMayClearItself) {
    SaveArmy({});
    VellSceneManager& board = StartBoard();
    // The action empties its own slot and then still uses its captured counter, so whoever runs it
    // has to keep the callable alive until it returns.
    const auto placed = std::make_shared<int>(0);
    GamTools::SetSceneNowItemDataEvemt(2, [placed] {
        GamTools::SetSceneNowItemDataEvemt(2, nullptr);
        ++*placed;
    });
    board.GuideShopObj(11, ItemEnum::Person, "A");
    // The action belongs to cell 2, so a placement on cell 11 must not run it.
    EXPECT_EQ(*placed, 0);
    board.GuideShopObj(2, ItemEnum::Dinosaur, "X");
    platform::SceneObject& replaced = UnitOn(2);
    board.GuideShopObj(2, ItemEnum::Dinosaur, "Y");
    // Still one after two placements on cell 2, because the first run removed the action.
    EXPECT_EQ(*placed, 1);
    EXPECT_EQ(PlayerCell(11), "Person:A");
    EXPECT_EQ(SavedCell(2), "Dinosaur:Y");
    // The unit it replaced rests in its pool instead of standing on in no cell.
    EXPECT_FALSE(replaced.ActiveSelf());
    const auto& resting = ObjectPool::KeyValuePairs().at(ItemEnum::Dinosaur).at("X");
    // Exactly one entry: a unit listed twice could later be handed out to two cells.
    EXPECT_EQ(std::count(resting.begin(), resting.end(), &replaced), 1);

    // The cells end at 14. An index past either end is logged and ignored, both for placing a unit
    // and for setting an action.
    board.GuideShopObj(15, ItemEnum::Person, "A");
    GamTools::SetSceneNowItemDataEvemt(-1, [] {});
    EXPECT_TRUE(platform::Log::Contains("no player cell 15"));
    EXPECT_TRUE(platform::Log::Contains("no player cell -1"));
}
