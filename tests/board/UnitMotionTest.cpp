/*
 * Steps the board frame by frame and checks how a unit's picture moves: the lift while it is held,
 * the settling after a drop, and the pop after a merge or a purchase. The motion is read from the
 * local transform of the Body child, because the unit itself stays on its cell. SetUp writes
 * templates with an Animator before a test starts the board.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/BoardFixture.h"
#include "board/VellSceneManager.h"
#include "core/ItemEnum.h"
#include "platform/scene/SceneObject.h"

namespace {

// The fixture's dinosaur with a picture that an animator moves.
std::string AnimatedDinosaur(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Animator"}], "children": [
        {"name": "Body", "components": [{"type": "SpriteRenderer", "height": 0.6}]},
        {"name": "Outline", "active": false},
        {"name": "collStandby", "layer": 2, "position": [0, 0.25, 0],
         "components": [{"type": "SphereCollider", "radius": 0.2}]},
        {"name": "Identification", "components": [{"type": "SphereCollider", "radius": 0.18}]},
        {"name": "Canvas", "children": [{"name": "HP", "components": [{"type": "Image"}]}]}]})";
}

class UnitMotionTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        WriteTemplate("Prefabs/Obj/Dinosaur/X", AnimatedDinosaur("X"));
        WriteTemplate("Prefabs/Obj/Dinosaur/Y", AnimatedDinosaur("Y"));
    }
    // Looks the unit up on each call, so after a merge it gives the Body of the unit now on the
    // cell.
    static platform::SceneObject& BodyOn(int cell) { return *UnitOn(cell).Find("Body"); }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
};

TEST_F(UnitMotionTest, AHeldUnitRisesOffTheBoardAndSettlesWhereItIsDropped) {
    SaveArmy({{12, "X"}});
    StartBoard();
    const glm::vec2 unit = ScreenPointOf(UnitOn(12).Find("collStandby")->Position());
    Press(unit);
    Frames(12);
    EXPECT_GT(BodyOn(12).LocalPosition().y, 0.1f);
    EXPECT_FLOAT_EQ(UnitOn(12).Position().y, CellPosition(12).y) << "the unit's own place, and its shadow, stay down";

    // Releasing at the pressed point drops the unit on its own cell, so UnitOn(12) still finds it.
    Release(unit);
    Frames(12);
    EXPECT_EQ(BodyOn(12).LocalPosition(), glm::vec3(0.0f));
}

TEST_F(UnitMotionTest, AMergedOrBoughtUnitPopsUpToItsSize) {
    SaveArmy({{12, "X"}, {7, "X"}});
    StartBoard();
    // Two units X become one Y on the target cell, leaving cell 12 empty.
    Drag(12, 7);
    ASSERT_EQ(PlayerCell(7), "Dinosaur:Y");
    EXPECT_NE(BodyOn(7).LocalScale(), glm::vec3(1.0f)) << "the merged unit pops";
    Frames(30);
    EXPECT_EQ(BodyOn(7).LocalScale(), glm::vec3(1.0f));

    ASSERT_TRUE(VellSceneManager::Instance().ShopOBj(ItemEnum::Dinosaur, "X"));
    // The save left cell 0 free, and the purchase lands there.
    ASSERT_EQ(PlayerCell(0), "Dinosaur:X");
    Frame();
    EXPECT_LT(BodyOn(0).LocalScale().y, 1.0f) << "a bought unit starts small";
    Frames(30);
    EXPECT_EQ(BodyOn(0).LocalScale(), glm::vec3(1.0f));
}

}  // namespace
