/*
 * Drives drags with pointer events and checks what the board makes of them. A press picks up the
 * unit under the pointer as snatchUpTam, the frames in between slide it along and light the
 * nearest cell, and the release moves it, merges it or sends it back. Cells, save, pool and the
 * canvas's input flag must agree afterwards. The board's isRay flag works as a lock on press and
 * release, so its value at those two moments decides whether a drag starts or ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/BoardFixture.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "ui/GlobalCanvas.h"

namespace {

class DragTest : public BoardFixture {};

// The canvas gives up its raycasts while a unit is held, so this flag tells from outside whether a
// drag is running.
bool InterfaceTakesInput() {
    return GlobalCanvas::Instance().MainCanvas->GetComponent<platform::CanvasGroup>()->blocksRaycasts;
}

}  // namespace

TEST_F(DragTest, ADropMovesMergesOrSendsBack) {
    // Two X merge into Y, the next dinosaur. Y is the last of its list, so two of them cannot
    // merge and the dragged one goes back, as it does for another kind or level.
    const struct {
        const char* what;
        std::map<int, std::string> army;
        int from, to;
        std::string cell12, cell7;
    } cases[] = {
        {"onto an empty cell", {{12, "X"}}, 12, 7, "Null", "Dinosaur:X"},
        {"onto an equal unit", {{12, "X"}, {7, "X"}}, 12, 7, "Null", "Dinosaur:Y"},
        {"a soldier onto a dinosaur", {{12, "A"}, {7, "X"}}, 12, 7, "Person:A", "Dinosaur:X"},
        {"onto the same kind at another level", {{12, "X"}, {7, "Y"}}, 12, 7, "Dinosaur:X", "Dinosaur:Y"},
        {"two top-level units", {{12, "Y"}, {7, "Y"}}, 12, 7, "Dinosaur:Y", "Dinosaur:Y"},
        {"onto its own cell", {{12, "X"}}, 12, 12, "Dinosaur:X", "Null"},
    };
    for (const auto& c : cases) {
        SaveArmy(c.army);
        StartBoard();
        platform::SceneObject& held = UnitOn(c.from);
        // Taken before the press, which enlarges the unit. After the drop the scale must be the
        // same again, even when the unit went to the pool.
        const glm::vec3 scale = held.LocalScale();
        // Worked out before the drag: if the expected cells equal the present ones, the drop is
        // one that changes nothing. For the soldier on the dinosaur both match; for the empty cell
        // "Null" differs from "Dinosaur:X".
        const bool sentBack = c.cell12 == PlayerCell(12) && c.cell7 == PlayerCell(7);
        Drag(c.from, c.to);

        EXPECT_EQ(PlayerCell(12), c.cell12) << c.what;
        EXPECT_EQ(PlayerCell(7), c.cell7) << c.what;
        EXPECT_EQ(SavedCell(12), c.cell12) << c.what;
        EXPECT_EQ(SavedCell(7), c.cell7) << c.what;
        EXPECT_EQ(held.LocalScale(), scale) << c.what;
        EXPECT_FALSE(held.Find("Outline")->ActiveSelf()) << c.what;
        EXPECT_EQ(VellSceneManager::Instance().snatchUpTam, nullptr) << c.what;
        if (sentBack) {
            EXPECT_EQ(held.Position(), CellPosition(c.from)) << c.what << ": back exactly where it stood";
        }
        // After a drop onto its own cell 12, cell 7 is empty and there is no unit whose position
        // could be compared.
        if (PlayerCell(7) != "Null") {
            EXPECT_EQ(UnitOn(7).Position(), CellPosition(7)) << c.what;
        }
    }
}

TEST_F(DragTest, AMergeRunsItsActionsOnceAndPoolsBothUnits) {
    SaveArmy({{12, "X"}, {7, "X"}});
    VellSceneManager& board = StartBoard();
    // Both addresses are taken now, since after the merge the cells no longer lead to these units.
    platform::SceneObject* dragged = &UnitOn(12);
    platform::SceneObject* target = &UnitOn(7);
    // The tutorial clears its action from inside it and goes on using what it holds.
    const auto merges = std::make_shared<int>(0);
    board.CoalesceEvemt = [&board, merges] {
        board.CoalesceEvemt = nullptr;
        ++*merges;
    };
    int placedOn7 = 0;
    // A merge also counts as a placement on the target cell, so that cell's action has to run, and
    // once only.
    GamTools::SetSceneNowItemDataEvemt(7, [&] { ++placedOn7; });
    Drag(12, 7);

    EXPECT_EQ(*merges, 1);
    EXPECT_EQ(placedOn7, 1);
    EXPECT_EQ(UnitOn(7).GetComponent<ItemStandby>()->baseData->Name, "Y");
    EXPECT_FALSE(dragged->ActiveSelf());
    EXPECT_FALSE(target->ActiveSelf());
    // Both rest in the pool, the target first: it went there first.
    EXPECT_EQ(&ObjectPool::GetObj("X"), target);
    EXPECT_EQ(&ObjectPool::GetObj("X"), dragged);
}

TEST_F(DragTest, AHeldUnitSlidesUnderThePointerAtItsOwnHeight) {
    SaveArmy({{12, "X"}, {2, "A"}});
    StartBoard();
    platform::SceneObject& held = UnitOn(12);
    // Raised by 0.25 so that the height the unit keeps can be told from the height of the board's
    // surface.
    held.SetPosition(CellPosition(12) + glm::vec3(0.0f, 0.25f, 0.0f));
    const glm::vec3 standingScale = held.LocalScale();
    // Aims at the press area, not at the unit's origin, because the press has to meet that
    // collider.
    Press(ScreenPointOf(held.Find("collStandby")->Position()));
    EXPECT_EQ(VellSceneManager::Instance().snatchUpTam, &held);
    EXPECT_TRUE(held.Find("Outline")->ActiveSelf());
    EXPECT_EQ(held.LocalScale(), standingScale * 1.2f) << "a held unit stands larger";
    EXPECT_FALSE(InterfaceTakesInput()) << "no screen catches the pointer during a drag";

    // Over the soldier on cell 2: its cell lights up without the highlight.
    MoveTo(ScreenPointOf(CellPosition(2)));
    // Read after the move, so that the difference covers just the two frames that follow.
    const uint64_t rays = platform::Physics::RaysCast();
    Frame();
    Frame();
    EXPECT_EQ(platform::Physics::RaysCast() - rays, 2u) << "one ray per frame while held";
    EXPECT_NEAR(held.Position().x, CellPosition(2).x, 0.05f);
    EXPECT_NEAR(held.Position().z, CellPosition(2).z, 0.05f);
    EXPECT_FLOAT_EQ(held.Position().y, 0.25f);
    platform::Toggle& lit = *GamTools::sceneNowItemDatas[2]->_Toggle;
    EXPECT_TRUE(lit.IsOn());
    EXPECT_FALSE(lit.graphic->GetComponent<platform::Image>()->Enabled());

    // Off the board the ray finds nothing: the unit goes to the origin at its height.
    VellSceneManager::Instance().Panl()->GetComponent<platform::BoxCollider>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(held.Position(), glm::vec3(0.0f, 0.25f, 0.0f));

    Release(ScreenPointOf(CellPosition(2)));
    EXPECT_TRUE(InterfaceTakesInput());
    // The release must switch off the lit cell and give cell 2 its highlight image back, or the
    // next drag would start with leftovers of this one.
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        EXPECT_FALSE(cell->_Toggle->IsOn()) << "cell " << cell->Index;
        EXPECT_TRUE(cell->_Toggle->graphic->GetComponent<platform::Image>()->Enabled()) << "cell " << cell->Index;
    }
}

TEST_F(DragTest, TheNearestCellOnATieIsTheLowerIndex) {
    SaveArmy({{12, "X"}});
    VellSceneManager& board = StartBoard();
    const glm::vec3 at{0.5f, 0.0f, 2.0f};
    // The first two pairs swap sides, which shows that the index decides and not the position. The
    // third sets the first cell against the last.
    const struct { int left, right; } cases[] = {{3, 9}, {9, 3}, {0, 14}};
    for (const auto& c : cases) {
        // The cells are first moved far away, so that just the pair placed next can be nearest. At
        // x 0.25 and 0.75 both lie exactly 0.25 from the unit, with no rounding to break the tie.
        for (const auto& cell : GamTools::sceneNowItemDatas) cell->_Toggle->Object().SetPosition({0.0f, 0.0f, -50.0f});
        GamTools::sceneNowItemDatas[static_cast<size_t>(c.left)]->_Toggle->Object().SetPosition(at -
                                                                                                glm::vec3(0.25f, 0, 0));
        GamTools::sceneNowItemDatas[static_cast<size_t>(c.right)]->_Toggle->Object().SetPosition(
            at + glm::vec3(0.25f, 0, 0));
        UnitOn(12).SetPosition(at);
        EXPECT_EQ(board.GetMinDisToggle(UnitOn(12))->Index, std::min(c.left, c.right)) << c.left << " / " << c.right;
    }
}

TEST_F(DragTest, TheBoardLockIgnoresPressAndRelease) {
    SaveArmy({{12, "X"}});
    VellSceneManager& board = StartBoard();
    platform::SceneObject& unit = UnitOn(12);
    const glm::vec2 onUnit = ScreenPointOf(unit.Find("collStandby")->Position());
    const glm::vec2 onCell7 = ScreenPointOf(CellPosition(7));

    // Despite its name, a true value here stops the board from taking presses and releases.
    board.isRay = true;
    Press(onUnit);
    EXPECT_EQ(board.snatchUpTam, nullptr);
    MoveTo(onCell7);
    Release(onCell7);
    EXPECT_EQ(PlayerCell(12), "Dinosaur:X");
    EXPECT_EQ(unit.Position(), CellPosition(12));
    EXPECT_TRUE(InterfaceTakesInput());

    // The lock lifted between press and release: the press started no drag, so nothing is put down.
    board.isRay = true;
    Press(onUnit);
    board.isRay = false;
    Release(onCell7);
    EXPECT_EQ(board.snatchUpTam, nullptr);
    // The release came over cell 7 with the lock off, so it has to check that a unit is held
    // before it puts anything down.
    EXPECT_EQ(PlayerCell(7), "Null");
    EXPECT_EQ(unit.Position(), CellPosition(12));

    // Locked between press and release: the release does not end the drag.
    Press(onUnit);
    board.isRay = true;
    MoveTo(onCell7);
    Release(onCell7);
    EXPECT_EQ(board.snatchUpTam, &unit);
    // The cells change at the release and not at the press, so a drag that has not ended leaves
    // the unit entered under cell 12.
    EXPECT_EQ(PlayerCell(12), "Dinosaur:X");
}
