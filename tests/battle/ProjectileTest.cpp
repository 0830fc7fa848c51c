/*
 * Tests a projectile's flight and its return to the pool. GetAttItem hands out an object of the
 * named kind, Show fixes its path and starts it, the handler runs once on arrival, and on the
 * following frame the object joins its kind's resting list. Launch and FlyUntilHit wrap those
 * steps around a hit counter owned by each test. The rest covers reuse order, a kind without a
 * trail, a kind the pool has no list for and a missing template.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <string>

#include "battle/CombatKindsFixture.h"
#include "battle/PersonAttItem.h"
#include "board/ObjectPool.h"
#include "platform/data/JsonReader.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

// The path from here to kAim is (0.6, 0.1, 2.4), about 2.48 long.
constexpr glm::vec3 kLaunch{0.0f, 0.2f, -1.0f};
constexpr glm::vec3 kAim{0.6f, 0.3f, 1.4f};
// A flight takes about 30 frames; the small margin ends the loop when a projectile fails to land
// instead of letting it hang.
constexpr int kMaxFlightFrames = 32;

// at() throws for a kind without a list, so the test of an unknown kind asks count() instead.
const auto& Resting(const std::string& kind) { return ObjectPool::PersonAttItemkeyValue.at(kind); }

class ProjectileTest : public CombatKindsFixture {
protected:
    void SetUp() override {
        CombatKindsFixture::SetUp();
        // Created after the base SetUp because it hangs under the root of the engine prepared
        // there.
        aim = &platform::Engine::Current().Root().CreateChild("Aim");
        aim->SetPosition(kAim);
    }

    // Starts a flight toward `aim` that counts its arrivals in `hits`.
    void Launch(PersonAttItem& projectile, int& hits) const {
        // The handler keeps a reference to the counter, which must therefore outlive the flight.
        // The yaw of 45 degrees differs from the direction to the aim, about 14 degrees, so a test
        // can tell that the rotation comes from the argument.
        projectile.Show(
            *aim, [&hits] { ++hits; }, kLaunch, glm::quat(glm::radians(glm::vec3(0.0f, 45.0f, 0.0f))));
    }

    // Steps until the handler ran; the frames it took.
    static int FlyUntilHit(const int& hits) {
        // Returns the frame limit when nothing landed, so callers have to check the counter too.
        int frames = 0;
        while (hits == 0 && frames < kMaxFlightFrames) {
            Frame();
            ++frames;
        }
        return frames;
    }

    platform::SceneObject* aim = nullptr;
};

TEST_F(ProjectileTest, FliesStraightToWhereTheAimWasAndHitsOnce) {
    PersonAttItem& projectile = ObjectPool::GetAttItem("Bullet");
    int hits = 0;
    Launch(projectile, hits);
    ExpectNear(projectile.Object().Position(), kLaunch, "starts at the launch point");
    EXPECT_NEAR(glm::dot(projectile.Object().Forward(), glm::normalize(glm::vec3(1, 0, 1))), 1.0f, 1e-4f);
    ExpectNear(projectile.moveDis, kAim - kLaunch, "moveDis");
    ASSERT_NE(projectile.FX, nullptr);
    EXPECT_TRUE(projectile.FX->IsPlaying());
    // Moves the aim away after the launch; landing at kAim then shows that the goal was fixed when
    // the flight began.
    aim->SetPosition({-3.0f, 0.0f, 0.0f});

    RunFor(0.25f);
    ExpectNear(projectile.Object().Position(), (kLaunch + kAim) * 0.5f, "half way after half the flight");
    EXPECT_EQ(hits, 0);
    // The quarter second already flown is 15 frames at 60 per second.
    const int frames = 15 + FlyUntilHit(hits);

    EXPECT_EQ(hits, 1);
    EXPECT_NEAR(frames, FramesFor(0.5f), 1) << "the flight takes 0.5 s whatever the distance";
    // One step covers a thirtieth of the path, about 0.083; dividing by 29 gives about 0.085,
    // which leaves a little room for rounding.
    EXPECT_LT(glm::distance(projectile.Object().Position(), kAim), glm::length(kAim - kLaunch) / 29.0f)
        << "lands on the aim's launch-time place, at most one step past it";
    EXPECT_FALSE(projectile.isShow);
    EXPECT_FALSE(projectile.FX->IsPlaying()) << "the trail pauses on arrival";
    // Long enough for another whole flight, so a handler that ran again would be noticed.
    RunFor(0.5f);
    EXPECT_EQ(hits, 1);
}

TEST_F(ProjectileTest, GoesBackToItsPoolOneFrameAfterArrival) {
    PersonAttItem& projectile = ObjectPool::GetAttItem("Bullet");
    int hits = 0;
    Launch(projectile, hits);
    FlyUntilHit(hits);
    ASSERT_EQ(hits, 1);
    // The list exists but is empty: the object stays active and out of reach during the frame in
    // which its handler runs.
    EXPECT_TRUE(Resting("Bullet").empty()) << "not handed out again on its arrival frame";
    EXPECT_TRUE(projectile.Object().ActiveSelf());

    Frame();
    ASSERT_EQ(Resting("Bullet").size(), 1u);
    EXPECT_EQ(Resting("Bullet").front(), &projectile);
    EXPECT_FALSE(projectile.Object().ActiveSelf());
}

TEST_F(ProjectileTest, ProjectilesInFlightEachTakeTheirOwnObjectAndRestingOnesAreReused) {
    int hits = 0;
    PersonAttItem& first = ObjectPool::GetAttItem("Bullet");
    Launch(first, hits);
    // Puts the first launch one frame ahead of the others, so it is the first to come back and the
    // order below is settled.
    Frame();
    PersonAttItem& second = ObjectPool::GetAttItem("Bullet");
    Launch(second, hits);
    PersonAttItem& third = ObjectPool::GetAttItem("Bullet");
    EXPECT_NE(&first, &second);
    EXPECT_NE(&third, &first);
    EXPECT_NE(&third, &second);
    Launch(third, hits);

    // Covers the flight of 0.5 s and the extra frame each one needs to return to the pool.
    RunFor(0.6f);
    EXPECT_EQ(hits, 3);
    ASSERT_EQ(Resting("Bullet").size(), 3u);
    EXPECT_EQ(Resting("Bullet").front(), &first) << "in the order they came back";
    PersonAttItem& again = ObjectPool::GetAttItem("Bullet");
    EXPECT_EQ(&again, &first) << "the one resting longest";
    EXPECT_TRUE(again.Object().ActiveSelf());
    // A newly made object would have raised the count to four.
    EXPECT_EQ(ObjectPool::ItemBase()->ChildCount(), 3u) << "no fourth object was made";
}

TEST_F(ProjectileTest, AProjectileWithoutATrailStillFliesAndLands) {
    PersonAttItem& projectile = ObjectPool::GetAttItem("Plain");
    EXPECT_EQ(projectile.FX, nullptr);
    int hits = 0;
    Launch(projectile, hits);
    FlyUntilHit(hits);
    EXPECT_EQ(hits, 1);
    Frame();
    EXPECT_EQ(Resting("Plain").size(), 1u);
}

TEST_F(ProjectileTest, AKindThePoolDoesNotKnowIsHiddenButNotKept) {
    // LoadAttItem makes the object without giving its kind a list, unlike GetAttItem, and
    // recycling must not create that list either.
    PersonAttItem& projectile = ObjectPool::LoadAttItem("Plain");
    ASSERT_EQ(ObjectPool::PersonAttItemkeyValue.count("Plain"), 0u);
    ObjectPool::RecycleAttItem(projectile);
    EXPECT_FALSE(projectile.Object().ActiveSelf());
    EXPECT_EQ(ObjectPool::PersonAttItemkeyValue.count("Plain"), 0u);
}

TEST_F(ProjectileTest, AMissingTemplateNamesItsPath) {
    try {
        ObjectPool::GetAttItem("Nothing");
        FAIL() << "expected a DataError";
    } catch (const platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Prefabs/Obj/PersonAttItem/Nothing"), std::string::npos) << e.what();
    }
}

}  // namespace
