/*
 * Drives single board cells on a running board: when a lit cell shows its highlight, what emptying
 * a cell writes to the save, and when the action registered for a cell runs. Each test saves an
 * army before starting the board, because the units on the cells come from that save, and then
 * reaches the cells through the static lists in GamTools.
 */
#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

namespace {

class SceneNowItemDataTest : public BoardFixture {};

bool HighlightShown(const SceneNowItemData& cell) {
    return cell._Toggle->graphic->GetComponent<platform::Image>()->Enabled();
}

}  // namespace

TEST_F(SceneNowItemDataTest, ALitCellKeepsItsHighlightOnlyWhenEmptyOrUnderTheHeldUnit) {
    SaveArmy({{3, "A"}, {12, "X"}});
    VellSceneManager& board = StartBoard();
    // Cell 12 lights although it is occupied, because its own unit is the one held; cell 3 holds
    // another unit and must not.
    board.snatchUpTam = &UnitOn(12);
    const struct {
        int cell;
        bool highlight;
    } cases[] = {{3, false}, {5, true}, {12, true}};
    for (const auto& c : cases) {
        SceneNowItemData& cell = *GamTools::sceneNowItemDatas[static_cast<size_t>(c.cell)];
        cell._Toggle->SetIsOn(true);
        EXPECT_EQ(HighlightShown(cell), c.highlight) << "cell " << c.cell;
    }
    // With nothing held, the reset turns the toggles off and enables the images again, including
    // the one hidden on cell 3.
    board.snatchUpTam = nullptr;
    GamTools::RecoverItemToggles();
    for (const auto& c : cases) {
        const SceneNowItemData& cell = *GamTools::sceneNowItemDatas[static_cast<size_t>(c.cell)];
        EXPECT_FALSE(cell._Toggle->IsOn()) << "cell " << c.cell;
        EXPECT_TRUE(HighlightShown(cell)) << "cell " << c.cell;
    }
}

TEST_F(SceneNowItemDataTest, EmptyingACellSavesItOnlyOnThePlayersSide) {
    SaveArmy({{5, "A"}});
    StartBoard();
    GamTools::sceneNowItemDatas[5]->SetData(nullptr);
    EXPECT_EQ(PlayerCell(5), "Null");
    EXPECT_FALSE(GamTools::sceneNowItemDatas[5]->Name.has_value());
    EXPECT_EQ(Store().GetString(GamTools::PlayerItemDataEnumKey(5), std::nullopt), "Null");
    EXPECT_EQ(Store().GetString(GamTools::PlayerItemDataNameKey(5), "unset"), std::nullopt);

    // Computer cell 0 holds X; emptying it leaves the save of player cell 0 alone.
    GamTools::SetPlayerItemData(0, ItemEnum::Person, "B");
    // B was written to the save alone, so a stray write from this computer cell would replace it
    // with Null.
    GamTools::sceneAIItemDatas[0]->SetData(nullptr);
    EXPECT_EQ(ComputerCell(0), "Null");
    EXPECT_EQ(SavedCell(0), "Person:B");
}

TEST_F(SceneNowItemDataTest, TheCellsActionRunsWhenAUnitIsPutOnItAndNotWhenItIsEmptied) {
    SaveArmy({{2, "A"}});
    StartBoard();
    SceneNowItemData& cell = *GamTools::sceneNowItemDatas[2];
    ItemStandby* unit = cell.ItemStandby();
    int runs = 0;
    // Registered after the board has started, so filling the cell at the start is not counted.
    GamTools::SetSceneNowItemDataEvemt(2, [&runs] { ++runs; });
    cell.SetData(nullptr);
    EXPECT_EQ(runs, 0) << "emptied";
    cell.SetData(unit);
    EXPECT_EQ(runs, 1) << "a unit put on it";
}
