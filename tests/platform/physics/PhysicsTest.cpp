/*
 * Builds small scenes of sphere and box colliders and checks what rays and nearness queries report
 * about them. Each test starts from a freshly reset engine, places objects under its root through
 * the fixture's helpers, and then asks Physics, which finds the colliders itself without being
 * handed a scene. Ray tests compare distances worked out by hand or the name of the object hit
 * first. Nearness tests join the names in the answer, so they check the order of the colliders as
 * well as which ones are there. Several tests change an object between two queries to show that
 * the next answer follows the change.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

using platform::BoxCollider;
using platform::Physics;
using platform::RaycastHit;
using platform::SceneObject;
using platform::SphereCollider;
namespace Layers = platform::Layers;

namespace {

// Two layers of the game's own, as a battle puts each side's markers on one.
constexpr int kMarkers = 11;
constexpr int kOtherMarkers = 13;

class PhysicsTest : public ::testing::Test {
protected:
    // Resetting per test keeps one test's colliders out of the next one's rays. The engine owns
    // the root, so the pointer is good until the following reset.
    void SetUp() override { root_ = &platform::Engine::Reset(1).Root(); }

    SceneObject& Place(const std::string& name, glm::vec3 position, int layer = Layers::Default) {
        SceneObject& object = root_->CreateChild(name);
        object.SetLocalPosition(position);
        object.SetLayer(layer);
        return object;
    }
    // Returns the collider rather than the object, so that a test can change its shape or switch
    // it off; the object is reached through Object().
    SphereCollider& Sphere(const std::string& name, glm::vec3 position, float radius, int layer = Layers::Default) {
        SphereCollider& sphere = Place(name, position, layer).AddComponent<SphereCollider>();
        sphere.SetRadius(radius);
        return sphere;
    }
    // What a ray along +z from `origin` hits first, by object name ("" for nothing).
    std::string HitFrom(glm::vec3 origin, int mask = Layers::AllLayers, float maxDistance = 100.0f) {
        RaycastHit hit;
        // The empty string can stand for a miss because the objects in these tests all have names.
        if (!Physics::Raycast(origin, {0, 0, 1}, maxDistance, mask, hit)) return "";
        return hit.object->Name();
    }

    SceneObject* root_ = nullptr;
};

struct ShapeCase {
    const char* what;
    glm::vec3 origin;
    glm::vec3 direction;
    // Empty when the ray must miss; otherwise the distance in world units from the origin to the
    // surface.
    std::optional<float> distance;
};

}  // namespace

TEST_F(PhysicsTest, SphereHitsAndMisses) {
    SceneObject& ball = Place("Ball", {0, 0, 5});
    ball.SetLocalScale({1, 3, 1});
    SphereCollider& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetRadius(0.5f);
    sphere.SetCenter({0, 0, 1});
    // The centre lies at z = 5 + 1 = 6 and the radius is 0.5 * 3 = 1.5, as the largest axis of the
    // scale counts even though the ray runs along another. The surface therefore spans z = 4.5 to
    // 7.5: a ray from 0 hits after 4.5, one coming back from 10 after 2.5, and one at x = 1.6
    // passes 0.1 outside.
    const ShapeCase cases[] = {
        {"straight at it, radius times the largest scale axis", {0, 0, 0}, {0, 0, 1}, 6.0f - 1.5f},
        {"a direction of any length", {0, 0, 0}, {0, 0, 4}, 4.5f},
        {"grazing past the radius", {1.6f, 0, 0}, {0, 0, 1}, std::nullopt},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, std::nullopt},
        {"starting inside", {0, 0, 6}, {0, 0, 1}, std::nullopt},
        {"from the far side", {0, 0, 10}, {0, 0, -1}, 10.0f - 7.5f},
        {"a zero direction", {0, 0, 0}, {0, 0, 0}, std::nullopt},
    };
    for (const ShapeCase& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, 100.0f, Layers::AllLayers, hit);
        // Stops the test on a mismatch, so the expected distance is read below just where there is
        // one.
        ASSERT_EQ(found, c.distance.has_value()) << c.what;
        if (!found) continue;
        EXPECT_NEAR(hit.distance, *c.distance, 1e-4f) << c.what;
        EXPECT_EQ(hit.collider, &sphere) << c.what;
        // The distance is measured in world units, not in multiples of the direction given, so the
        // direction is normalised before the expected point is built. The zero direction would
        // give no valid unit vector, but its row expects a miss and has left the loop by now.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * *c.distance)), 0.0f, 1e-4f)
            << c.what;
    }
}

TEST_F(PhysicsTest, BoxIsTurnedAndScaledWithItsObject) {
    SceneObject& crate = Place("Crate", {0, 0, 5});
    crate.SetLocalEulerAngles({0, 45, 0});
    crate.SetLocalScale({2, 1, 2});
    crate.AddComponent<BoxCollider>();  // 1 x 1 x 1, 2 x 1 x 2 once scaled, turned about y
    SceneObject& board = Place("Board", {0, -1, 20});
    board.AddComponent<BoxCollider>().SetSize({4, 0, 4});  // a flat panel, as the board plane is
    // The scaled box reaches 1 from its centre along x and z. Turned by 45 degrees it points a
    // corner at the ray, sqrt(2) from the centre, so the hit comes at about 5 - 1.414 = 3.586
    // instead of 4.
    const float corner = 5.0f - std::sqrt(2.0f);
    // The misses sit just outside: x = 1.5 against a corner reach of 1.414, y = 0.6 against a half
    // height of 0.5, and x = 2.5 against the panel's half width of 2. The panel has no thickness
    // and lies at y = -1, so it is met after 4 from y = 3 and after 2 from y = -3.
    const ShapeCase cases[] = {
        {"onto the turned corner", {0, 0, 0}, {0, 0, 1}, corner},
        {"past the corner's reach", {1.5f, 0, 0}, {0, 0, 1}, std::nullopt},
        {"above the scaled height", {0, 0.6f, 0}, {0, 0, 1}, std::nullopt},
        {"starting inside", {0, 0, 5}, {0, 0, 1}, std::nullopt},
        {"down onto the flat panel", {0.5f, 3, 20.5f}, {0, -1, 0}, 4.0f},
        {"up onto the flat panel from below", {0.5f, -3, 20.5f}, {0, 1, 0}, 2.0f},
        {"beside the flat panel", {2.5f, 3, 20}, {0, -1, 0}, std::nullopt},
    };
    for (const ShapeCase& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, 100.0f, Layers::AllLayers, hit);
        ASSERT_EQ(found, c.distance.has_value()) << c.what;
        if (found) {
            EXPECT_NEAR(hit.distance, *c.distance, 1e-4f) << c.what;
        }
    }
    // The zero x scale leaves the box without a volume and its transform without an inverse. The
    // panel lies below this ray, so a hit here could come from nothing but the crate.
    crate.SetLocalScale({0, 1, 2});
    EXPECT_EQ(HitFrom({0, 0, 0}), "") << "a box squashed to nothing is not hit";
}

TEST_F(PhysicsTest, LayerMasksPickWhatARaySees) {
    // All three lie on one line with front faces at z = 2.5, 5.5 and 0.5. PressArea is nearest, so
    // a mask that lets its layer through must report it, and the default raycast mask shows that
    // it leaves that layer out by reporting Marker.
    Sphere("Marker", {0, 0, 3}, 0.5f, kMarkers);
    Sphere("Plane", {0, 0, 6}, 0.5f, Layers::Default);
    Sphere("PressArea", {0, 0, 1}, 0.5f, Layers::IgnoreRaycast);
    struct {
        int mask;
        const char* hit;
    } const cases[] = {
        {Layers::Mask(kMarkers), "Marker"},
        {Layers::Mask(kOtherMarkers), ""},
        {Layers::DefaultRaycastLayers, "Marker"},
        {Layers::Mask(Layers::Default), "Plane"},
        {Layers::Mask(kMarkers) | Layers::Mask(Layers::Default), "Marker"},
        {Layers::AllLayers, "PressArea"},
        {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HitFrom({0, 0, 0}, c.mask), c.hit) << "mask " << c.mask;
}

TEST_F(PhysicsTest, NearestOfSeveralWithinTheMaximumDistance) {
    // Made before the nearer one, so a search that stopped at the first hit would give the wrong
    // name.
    Sphere("Far", {0, 0, 8}, 0.5f);
    Sphere("Near", {0, 0, 4}, 0.5f);
    EXPECT_EQ(HitFrom({0, 0, 0}), "Near") << "the nearer one wins though it was made later";
    // Near's front face is at 4 - 0.5 = 3.5, which makes this the boundary case; 3.4 falls just
    // short of it.
    EXPECT_EQ(HitFrom({0, 0, 0}, Layers::AllLayers, 3.5f), "Near") << "a hit exactly at the maximum counts";
    EXPECT_EQ(HitFrom({0, 0, 0}, Layers::AllLayers, 3.4f), "");
    EXPECT_EQ(HitFrom({0, 0, 5}), "Far") << "one behind the origin is not hit";
}

TEST_F(PhysicsTest, OnlyEnabledCollidersOnActiveObjectsTakePart) {
    // The colliders that must be passed over all stand in front of Visible, so wrongly including
    // any of them would change the name that comes back.
    SphereCollider& disabled = Sphere("Disabled", {0, 0, 2}, 0.5f);
    disabled.SetEnabled(false);
    SceneObject& hiddenParent = Place("HiddenParent", {0, 0, 0});
    hiddenParent.SetActive(false);
    SceneObject& child = hiddenParent.CreateChild("InHiddenParent");
    child.SetLocalPosition({0, 0, 4});
    child.AddComponent<SphereCollider>();
    SceneObject& destroyed = Place("Destroyed", {0, 0, 6}).CreateChild("Gone");
    destroyed.AddComponent<SphereCollider>();
    Sphere("Visible", {0, 0, 8}, 0.5f);

    // Detaching hands over ownership of the parent, and the reset destroys it together with its
    // child. The reference to the child dangles from here on and must not be used again.
    destroyed.Parent()->Detach().reset();
    EXPECT_EQ(HitFrom({0, 0, 0}), "Visible");
    // The child was never switched itself; its parent's state alone kept it out. At z = 4 it now
    // stands before Visible at 8.
    hiddenParent.SetActive(true);
    EXPECT_EQ(HitFrom({0, 0, 0}), "InHiddenParent");
}

TEST_F(PhysicsTest, CountsEveryRayCast) {
    Sphere("Ball", {0, 0, 3}, 0.5f);
    // The count is compared as a difference, so rays cast before this point do not matter.
    const uint64_t before = Physics::RaysCast();
    HitFrom({0, 0, 0});
    HitFrom({5, 0, 0});
    RaycastHit hit;
    // Goes through the overload that takes a Ray, which must count too. The ball's surface starts
    // at 2.5, beyond the maximum of 1, so this is a miss like the ray from x = 5.
    Physics::Raycast(platform::Ray{{0, 0, 0}, {0, 0, 1}}, 1.0f, Layers::AllLayers, hit);
    EXPECT_EQ(Physics::RaysCast() - before, 3u) << "hits and misses alike";
}

TEST_F(PhysicsTest, CollidersNearGivesTheNearOnesInPlaceThatNeverHasToGrow) {
    constexpr int kBalls = 40;
    for (int i = 0; i < kBalls; ++i) Sphere("Ball" + std::to_string(i), {static_cast<float>(i), 0, 0}, 0.25f);
    // Ball1's surface begins at 1 - 0.25 = 0.75, outside the reach of 0.5, so Ball0 is alone in
    // the answer.
    const auto one = Physics::CollidersNear({0, 0, 0}, 0.5f, Layers::AllLayers);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.front()->Object().Name(), "Ball0");
    // Taken before the second query, which is expected to put its answer in the same storage. An
    // equal address after going from 1 entry to 40 shows that the storage had the room already.
    platform::Collider* const* storage = one.data();
    // A battle's crowding peak comes in the middle of it, where growing would allocate.
    const auto all = Physics::CollidersNear({20, 0, 0}, 100.0f, Layers::AllLayers);
    EXPECT_EQ(all.size(), static_cast<size_t>(kBalls));
    EXPECT_EQ(all.data(), storage) << "the answer moved: room for every collider was not made when they were";
}

TEST_F(PhysicsTest, ShapesFollowTheirObjectsParentAndFieldsFromRayToRay) {
    SceneObject& holder = Place("Holder", {0, 0, 2});
    SceneObject& ball = holder.CreateChild("Ball");
    SphereCollider& sphere = ball.AddComponent<SphereCollider>();
    const auto distance = [] {
        RaycastHit hit;
        // A miss gives -1, which no real hit distance can equal.
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, Layers::AllLayers, hit) ? hit.distance : -1.0f;
    };
    // The default radius is 0.5, so the expected distances run 2 - 0.5 = 1.5, then 5 - 0.5 = 4.5,
    // then 5 - 1 = 4, and with the centre moved back by 2, 3 - 1 = 2. A shape kept from an earlier
    // ray would repeat the previous figure.
    EXPECT_FLOAT_EQ(distance(), 1.5f);
    holder.SetLocalPosition({0, 0, 5});
    EXPECT_FLOAT_EQ(distance(), 4.5f) << "the parent moved";
    sphere.SetRadius(1.0f);
    EXPECT_FLOAT_EQ(distance(), 4.0f) << "the radius grew";
    sphere.SetCenter({0, 0, -2});
    EXPECT_FLOAT_EQ(distance(), 2.0f) << "the centre moved";
}

TEST_F(PhysicsTest, CollidersNearLeavesOutTheRayOwnersOwnColliders) {
    // Unit, Marker and Deeper all sit at the origin, so distance cannot be what drops them from
    // the second answer. The names come back in the order in which the colliders were made.
    SceneObject& unit = Place("Unit", {0, 0, 0});
    unit.AddComponent<SphereCollider>();
    SceneObject& marker = unit.CreateChild("Marker");
    marker.AddComponent<SphereCollider>();
    marker.CreateChild("Deeper").AddComponent<SphereCollider>();
    Sphere("Neighbour", {0, 0, 0.5f}, 0.25f);
    const auto names = [](std::span<platform::Collider* const> near) {
        std::string joined;
        for (const platform::Collider* collider : near) joined += collider->Object().Name() + " ";
        return joined;
    };
    EXPECT_EQ(names(Physics::CollidersNear({0, 0, 0}, 1.0f, Layers::AllLayers)), "Unit Marker Deeper Neighbour ");
    EXPECT_EQ(names(Physics::CollidersNear({0, 0, 0}, 1.0f, Layers::AllLayers, &unit)), "Deeper Neighbour ")
        << "the owner's and its children's are left out, a grandchild's is not";
}

TEST_F(PhysicsTest, CollidersNearSeesEverySwitchBetweenQueries) {
    // The ball stays within reach throughout, so each change in the count comes from a switch and
    // not from distance.
    SphereCollider& sphere = Sphere("Ball", {0, 0, 1}, 0.5f, kMarkers);
    const auto count = [] { return Physics::CollidersNear({0, 0, 0}, 2.0f, Layers::Mask(kMarkers)).size(); };
    ASSERT_EQ(count(), 1u);
    sphere.SetEnabled(false);
    EXPECT_EQ(count(), 0u) << "disabled";
    sphere.SetEnabled(true);
    sphere.Object().SetActive(false);
    EXPECT_EQ(count(), 0u) << "its object switched off";
    sphere.Object().SetActive(true);
    sphere.Object().SetLayer(kOtherMarkers);
    EXPECT_EQ(count(), 0u) << "moved to another layer";
    // The ball goes back to its layer first; otherwise the new collider would be counted alone and
    // the answer would be 1.
    sphere.Object().SetLayer(kMarkers);
    Sphere("Second", {0, 0, -1}, 0.5f, kMarkers);
    EXPECT_EQ(count(), 2u) << "a collider made since";
}

TEST_F(PhysicsTest, AmongPicksFromAWiderAnswerWhatItsOwnScanWouldGiveAndLeavesThatAnswerAlone) {
    // Reach is measured to the surface, not the centre: Near begins at 0.2, Other at 0.3, Middle
    // at 0.5, Edge at 0.95 and Far at 2.9. Edge therefore belongs to a reach of 1 although its
    // centre is at 1.05, and a reach of 0.45 takes Near and Other but not Middle.
    Sphere("Near", {0, 0, 0.3f}, 0.1f, kMarkers);
    Sphere("Middle", {0.6f, 0, 0}, 0.1f);
    Sphere("Edge", {0, 0, -1.05f}, 0.1f, kMarkers);
    Sphere("Other", {-0.4f, 0, 0}, 0.1f, kOtherMarkers);
    Sphere("Far", {0, 0, 3.0f}, 0.1f, kMarkers);
    const auto names = [](std::span<platform::Collider* const> colliders) {
        std::string joined;
        for (const platform::Collider* collider : colliders) joined += collider->Object().Name() + " ";
        return joined;
    };
    struct Case {
        const char* what;
        float reach;
        int mask;
        const char* expected;
    };
    const Case cases[] = {
        {"the whole reach, every layer", 1.0f, Layers::AllLayers, "Near Middle Edge Other "},
        {"the whole reach, one layer", 1.0f, Layers::Mask(kMarkers), "Near Edge "},
        {"a shorter reach", 0.45f, Layers::AllLayers, "Near Other "},
        {"a shorter reach and one layer", 0.45f, Layers::Mask(kOtherMarkers), "Other "},
        {"nothing that near", 0.05f, Layers::AllLayers, ""},
    };
    // The wide query must reach at least as far, and cover at least the same layers, as the
    // narrower questions put to it, since Among can pick from nothing but what it is given.
    const auto wide = Physics::CollidersNear({0, 0, 0}, 1.0f, Layers::AllLayers);
    const std::string wideNames = names(wide);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(Physics::Among(wide, {0, 0, 0}, c.reach, c.mask)), c.expected);
        // Checked after each pick, because a pick written into the wide answer's storage would
        // spoil the rows that follow.
        EXPECT_EQ(names(wide), wideNames) << "the wider answer was overwritten";
    }
    EXPECT_EQ(names(Physics::CollidersNear({0, 0, 0}, 0.45f, Layers::AllLayers)), "Near Other ")
        << "a scan of its own agrees";
    // The surface is now at 0.8 - 0.1 = 0.7, outside 0.45, while the span still holds the
    // collider. Its position must be read anew and not remembered from the wide query.
    root_->Find("Other")->SetLocalPosition({-0.8f, 0, 0});
    EXPECT_EQ(names(Physics::Among(wide, {0, 0, 0}, 0.45f, Layers::AllLayers)), "Near ")
        << "a collider that moved since is measured where it is now";
}

TEST_F(PhysicsTest, MakeLastMadeSendsATreesCollidersBehindEveryOtherInTheirOwnOrder) {
    // Three shapes that a ray along +z meets at the same distance: the first made wins the tie.
    SceneObject& tree = Place("Tree", {0, 0, 2});
    tree.AddComponent<SphereCollider>();
    tree.CreateChild("Inner").AddComponent<SphereCollider>();
    Sphere("Other", {0, 0, 2}, 0.5f);
    ASSERT_EQ(HitFrom({0, 0, 0}), "Tree");

    Physics::MakeLastMade(tree);
    EXPECT_EQ(HitFrom({0, 0, 0}), "Other") << "the tree's colliders now count as made after it";
    // With Other out of the way, Tree and Inner tie again. Had the move reversed the two, the ray
    // would now name Inner.
    root_->Find("Other")->SetActive(false);
    EXPECT_EQ(HitFrom({0, 0, 0}), "Tree") << "within the tree the order is kept";
}
