/*
 * Checks the pool that hands units out and takes them back, without a board around it. GetObj
 * takes a resting unit first, then a spare, and makes a new one from the template when there is
 * neither; Recycle switches a unit off and puts it back. The tests tell the cases apart by
 * address, by the number of children under the holder and by rotation, since a new unit keeps the
 * template's turn and a reused one has none. SetIsPlayer and Show together decide whether the unit
 * can be pressed.
 */
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "board/BoardFixture.h"
#include "board/CollStandby.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "core/GamTools.h"
#include "platform/data/JsonReader.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"

namespace {

class ObjectPoolTest : public BoardFixture {
protected:
    // The fixture's own set-up runs first, so the name index and the pool are built on its data
    // and scene.
    void SetUp() override {
        BoardFixture::SetUp();
        GamTools::BuildNameIndex();
        ObjectPool::Init();
    }
};

ItemStandby& StandbyOf(platform::SceneObject& unit) { return *unit.GetComponent<ItemStandby>(); }

// Tells a new unit from a reused one. The small tolerance absorbs float rounding in the
// quaternions.
bool HasTemplateTurn(const platform::SceneObject& unit) {
    const glm::quat turned = glm::angleAxis(glm::radians(BoardFixture::kTemplateYaw), glm::vec3(0, 1, 0));
    return glm::degrees(glm::angle(glm::inverse(unit.Rotation()) * turned)) < 0.01f;
}

}  // namespace

TEST_F(ObjectPoolTest, RestingUnitsComeBackFirstInFirstOutWithTheIdentityTurn) {
    platform::SceneObject& first = ObjectPool::GetObj(ItemEnum::Person, "A");
    // Asked for by name alone, yet it comes from the same list as the call with the kind, as the
    // reuse below shows.
    platform::SceneObject& second = ObjectPool::GetObj("A");
    ASSERT_NE(&first, &second);
    EXPECT_EQ(first.Parent(), ObjectPool::ObjBase());
    EXPECT_TRUE(HasTemplateTurn(first));
    EXPECT_EQ(StandbyOf(first).itemEnum, ItemEnum::Person);
    EXPECT_EQ(StandbyOf(first).baseData, &catalogue_.Person[0]) << "the catalogue's own record";

    StandbyOf(first).Recycle();
    StandbyOf(second).Recycle();
    EXPECT_FALSE(first.ActiveSelf());
    // First was recycled first, so it comes out first. After second the list is empty, and the
    // next call makes a third object.
    EXPECT_EQ(&ObjectPool::GetObj("A"), &first);
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_EQ(first.Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(&ObjectPool::GetObj("A"), &second);
    platform::SceneObject& third = ObjectPool::GetObj("A");
    EXPECT_TRUE(HasTemplateTurn(third)) << "a new one when none rests";
    EXPECT_EQ(ObjectPool::ObjBase()->ChildCount(), 3u);
}

TEST_F(ObjectPoolTest, AUnitRestsOnceAndOnlyInAListThePoolHandedItOutFrom) {
    platform::SceneObject& unit = ObjectPool::GetObj("X");
    StandbyOf(unit).Recycle();
    StandbyOf(unit).Recycle();
    EXPECT_EQ(&ObjectPool::GetObj("X"), &unit);
    // The first call emptied the list, so this one has to make a new unit. A second entry from the
    // double Recycle would have returned the same object to two owners.
    EXPECT_NE(&ObjectPool::GetObj("X"), &unit) << "recycled twice, handed out once";

    // Made directly and not handed out by GetObj. Recycle still switches it off, but the pool must
    // not take it in.
    platform::SceneObject& stray = ObjectPool::LoadObj(ItemEnum::Dinosaur, "Y");
    StandbyOf(stray).Recycle();
    EXPECT_FALSE(stray.ActiveSelf());
    EXPECT_NE(&ObjectPool::GetObj("Y"), &stray);
}

// A board kept for another battle must hand its units out in the order a new board makes them:
// the update walk follows the tree, and of two equal hits the first-made collider wins.
TEST_F(ObjectPoolTest, ASpareComesOutLastUnderItsHolderAndLastInColliderOrderAsANewUnitWould) {
    platform::SceneObject& first = ObjectPool::GetObj("A");
    platform::SceneObject& second = ObjectPool::GetObj("A");
    platform::SceneObject& later = ObjectPool::GetObj("X");
    // Both press areas at one spot: a ray down meets them at the same distance.
    for (platform::SceneObject* unit : {&first, &later}) {
        unit->SetPosition({1.0f, 0.0f, 1.0f});
        // The side has to be set before Show, because Show decides from it whether the press area
        // is switched on.
        StandbyOf(*unit).SetIsPlayer(true);
        StandbyOf(*unit).Show();
    }
    const auto pressed = [] {
        platform::RaycastHit hit;
        const bool any = platform::Physics::Raycast({1.0f, 5.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 10.0f,
                                                    platform::Layers::Mask(platform::Layers::IgnoreRaycast), hit);
        // The collider sits on the press area, a child of the unit, so the parent of the hit
        // object is the unit. Null means the ray met nothing.
        return any ? hit.object->Parent() : nullptr;
    };
    ASSERT_EQ(pressed(), &first) << "the first made wins a tie";
    // Recycled in the reverse of the order they were made, so the checks below can tell resting
    // order from creation order.
    StandbyOf(second).Recycle();
    StandbyOf(first).Recycle();
    ObjectPool::KeepAsSpares();

    platform::SceneObject& spare = ObjectPool::GetObj("A");
    EXPECT_EQ(&spare, &second) << "the spares in the order they rested";
    EXPECT_EQ(&ObjectPool::GetObj("A"), &first);
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_EQ(first.Rotation(), glm::quat(1, 0, 0, 0)) << "turned as a pooled unit is";
    EXPECT_EQ(ObjectPool::ObjBase()->ChildCount(), 3u) << "no new unit while a spare is left";
    // The holder has three children, so index 2 is the last. First was made before the others and
    // has to be moved there when it is handed out again.
    EXPECT_EQ(ObjectPool::ObjBase()->Child(2), &first) << "last under the holder, as the last made";
    // Recycling took the press area away, so the unit must be shown again before the ray can meet
    // it. This time the tie goes to later, because first now counts as the newer one.
    StandbyOf(first).Show();
    EXPECT_EQ(pressed(), &later) << "its colliders count as made after every other";

    StandbyOf(first).Recycle();
    EXPECT_EQ(&ObjectPool::GetObj("A"), &first) << "a unit rested since comes before any spare";
    EXPECT_EQ(ObjectPool::ObjBase()->ChildCount(), 3u);
    // Both soldiers are in use and nothing rests, so this call has to add a fourth object.
    ObjectPool::GetObj("A");
    EXPECT_EQ(ObjectPool::ObjBase()->ChildCount(), 4u) << "a new one once the spares are gone";
}

// An upgrade stays within its kind and moves one record on in the catalogue: A to B, X to Y.
TEST_F(ObjectPoolTest, TheUpgradeIsTheNextUnitOfTheList) {
    EXPECT_EQ(StandbyOf(ObjectPool::GetUpGradeObj("A")).baseData->Name, "B");
    EXPECT_EQ(StandbyOf(ObjectPool::GetUpGradeObj("X")).baseData->Name, "Y");
}

TEST_F(ObjectPoolTest, AUnitIsPressableOnlyWhileShownOnThePlayersSide) {
    platform::SceneObject& unit = ObjectPool::GetObj("A");
    ItemStandby& standby = StandbyOf(unit);
    platform::SceneObject& pressArea = standby.collStandby->Object();
    EXPECT_EQ(&pressArea, unit.Find("collStandby"));
    EXPECT_FALSE(pressArea.ActiveSelf()) << "not before it is shown";
    EXPECT_FALSE(standby.outlineSkin->ActiveSelf());

    standby.SetIsPlayer(true);
    standby.Show();
    EXPECT_TRUE(pressArea.ActiveSelf());
    standby.End();
    EXPECT_FALSE(pressArea.ActiveSelf());

    // A player's unit merged away and handed out again for the computer.
    standby.Show();
    // Recycled while its press area is on. The computer's unit must not inherit that state when
    // the same object is handed out again.
    standby.Recycle();
    ItemStandby& again = StandbyOf(ObjectPool::GetObj("A"));
    ASSERT_EQ(&again, &standby);
    again.SetIsPlayer(false);
    again.Show();
    EXPECT_TRUE(unit.ActiveSelf());
    EXPECT_FALSE(pressArea.ActiveSelf());
}

TEST_F(ObjectPoolTest, AUnitWithoutTemplateRecordOrChildrenIsADataError) {
    // This template has the Outline child but no collStandby, so the unit fails at the second
    // child it needs.
    WriteTemplate("Prefabs/Obj/Person/B", R"({"name": "B", "children": [{"name": "Outline"}]})");
    // The name A exists, but as a soldier, so there is no dinosaur file for it. Nobody is unknown
    // to the catalogue, and B lacks a child. The part after the path tells the three apart.
    const struct {
        ItemEnum kind;
        const char* name;
        const char* error;
    } cases[] = {
        {ItemEnum::Dinosaur, "A", "Prefabs/Obj/Dinosaur/A: (file)"},
        {ItemEnum::Person, "Nobody", "Prefabs/Obj/Person/Nobody: (name)"},
        {ItemEnum::Person, "B", "Prefabs/Obj/Person/B: collStandby"},
    };
    for (const auto& c : cases) {
        try {
            ObjectPool::GetObj(c.kind, c.name);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}
