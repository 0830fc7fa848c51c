/*
 * Steps an engine by sixtieths of a second with a ParticleEffect on an FX object below a Rocket,
 * and checks the effect by its child objects. The children are a fixed pool, and an active child
 * is a showing particle. Tests set the effect's public fields, call Play, let Frames move the
 * rocket and step the engine, and then read counts, positions, heights and alphas. The last test
 * passes bad JSON to Configure and reads the error instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

using platform::Engine;
using platform::ParticleEffect;
using platform::SceneObject;
using platform::SpriteRenderer;

// Seconds in one step. The frame counts in the tests rest on it: 15 frames are a quarter of a
// second.
constexpr float kFrame = 1.0f / 60.0f;

class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset(3);
        projectile = &Engine::Current().Root().CreateChild("Rocket");
        fx = &projectile->CreateChild("FX");
        effect = &fx->AddComponent<ParticleEffect>();
        effect->color = {255, 200, 80, 255};
    }
    // The rocket moves before the step, so the effect already sees the new place in the same
    // frame.
    void Frames(int count, glm::vec3 movePerFrame = glm::vec3(0.0f)) {
        for (int i = 0; i < count; ++i) {
            projectile->SetPosition(projectile->Position() + movePerFrame);
            Engine::Current().Step(kFrame);
        }
    }
    // The showing particles: where they are and how they look.
    std::vector<const SceneObject*> Alive() const {
        // Goes by the children's active flags rather than by AliveCount, which gives the tests a
        // second view of the same state.
        std::vector<const SceneObject*> alive;
        for (const auto& child : fx->Children()) {
            if (child->ActiveSelf()) alive.push_back(child.get());
        }
        return alive;
    }

    // These point into the current engine's scene and are not owned here; each SetUp resets the
    // engine and sets them anew.
    SceneObject* projectile = nullptr;
    SceneObject* fx = nullptr;
    ParticleEffect* effect = nullptr;
};

TEST_F(ParticleEffectTest, MakesItsParticlesOnceAndShowsNoneUntilPlayed) {
    ASSERT_EQ(fx->ChildCount(), ParticleEffect::kMaxParticles);
    for (const auto& child : fx->Children()) {
        EXPECT_FALSE(child->ActiveSelf());
        EXPECT_NE(child->GetComponent<SpriteRenderer>(), nullptr);
    }
    EXPECT_FALSE(effect->IsPlaying());
    // Half a second without Play must neither show a particle nor add a child to the pool.
    Frames(30);
    EXPECT_EQ(effect->AliveCount(), 0u);
    EXPECT_EQ(fx->ChildCount(), ParticleEffect::kMaxParticles);
}

TEST_F(ParticleEffectTest, AnEngineThatDrawsNothingShowsNoParticles) {
    Engine::Current().SetDrawn(false);
    effect->Play();
    Frames(30);
    EXPECT_EQ(effect->AliveCount(), 0u);
}

TEST_F(ParticleEffectTest, CountRisesWhilePlayingHoldsWhenPausedAndRestartClears) {
    // The lifetime of 10 seconds is 600 frames, far more than this test runs, so no particle
    // expires and the counts depend on the rate and the pool alone.
    effect->rate = 20.0f;
    effect->lifetime = 10.0f;
    effect->Play();
    Frames(1);
    EXPECT_EQ(effect->AliveCount(), 1u) << "a played effect shows at once";
    // Now 16 frames, or 0.27 seconds, have passed: at 20 a second that is about 5 particles
    // besides the one shown at once, hence the range of 5 to 7.
    Frames(15);
    const size_t afterQuarter = effect->AliveCount();
    EXPECT_GE(afterQuarter, 5u);
    EXPECT_LE(afterQuarter, 7u);

    effect->Pause();
    EXPECT_FALSE(effect->IsPlaying());
    // Alpha falls with age, so equal lists before and after the paused second show that no time
    // passed for the particles.
    std::vector<uint8_t> alphas;
    for (const SceneObject* particle : Alive()) alphas.push_back(particle->GetComponent<SpriteRenderer>()->color.a);
    Frames(60);
    EXPECT_EQ(effect->AliveCount(), afterQuarter);
    std::vector<uint8_t> frozen;
    for (const SceneObject* particle : Alive()) frozen.push_back(particle->GetComponent<SpriteRenderer>()->color.a);
    EXPECT_EQ(frozen, alphas) << "a paused effect does not age";

    effect->Play();
    // Two more seconds ask for about 40 more particles while none has expired, so the count has to
    // stop at the pool's limit.
    Frames(120);
    EXPECT_EQ(effect->AliveCount(), ParticleEffect::kMaxParticles) << "the pool is full and reused";

    effect->Restart();
    EXPECT_EQ(effect->AliveCount(), 0u);
    EXPECT_TRUE(Alive().empty());
    EXPECT_TRUE(effect->IsPlaying());
}

TEST_F(ParticleEffectTest, ParticlesStayWhereTheyWereEmittedSoAMovingEffectLeavesATrail) {
    effect->rate = 20.0f;
    effect->lifetime = 1.0f;
    effect->Play();
    // Two units a second: 18 frames carry the rocket 0.6 units, and the oldest particle, emitted
    // near the start, must be over 0.4 behind.
    const glm::vec3 step{2.0f * kFrame, 0.0f, 0.0f};
    Frames(18, step);

    std::vector<std::pair<const SceneObject*, glm::vec3>> placed;
    float back = fx->Position().x;
    for (const SceneObject* particle : Alive()) {
        placed.emplace_back(particle, particle->Position());
        // The newest particle may sit at the effect itself, so the margin allows for rounding.
        EXPECT_LE(particle->Position().x, fx->Position().x + 1e-5f);
        back = std::min(back, particle->Position().x);
    }
    ASSERT_GE(placed.size(), 6u);
    EXPECT_GT(fx->Position().x - back, 0.4f) << "the trail reaches back along the path";

    // The rocket keeps moving, first while playing and then while paused. The particles are at
    // most 30 frames old by the end, half their lifetime, so none in the list has been reused
    // elsewhere.
    Frames(6, step);
    effect->Pause();
    Frames(6, step);
    for (const auto& [particle, position] : placed) {
        EXPECT_NEAR(glm::distance(particle->Position(), position), 0.0f, 1e-4f) << particle->Name();
    }
}

TEST_F(ParticleEffectTest, ParticlesShrinkFadeAndExpireAfterTheirLifetime) {
    effect->rate = 10.0f;
    // At 10 a second, a life of 0.25 seconds leaves 2 or 3 showing at a time; the limits of 2 and
    // 4 below allow for the frame steps.
    effect->lifetime = 0.25f;
    effect->size = 0.1f;
    effect->Play();
    size_t most = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        most = std::max(most, effect->AliveCount());
        std::vector<const SpriteRenderer*> sprites;
        for (const SceneObject* particle : Alive()) sprites.push_back(particle->GetComponent<SpriteRenderer>());
        for (const SpriteRenderer* a : sprites) {
            EXPECT_LE(a->height, 0.1f);
            for (const SpriteRenderer* b : sprites) {
                if (a->color.a < b->color.a) {
                    EXPECT_LE(a->height, b->height) << "a fainter particle is not bigger";
                }
            }
        }
    }
    EXPECT_LE(most, 4u);
    EXPECT_GE(most, 2u);

    // Clears the old particles so that the only one after a frame is new. One frame is a fifteenth
    // of its life, so it must still be almost opaque and almost full size.
    effect->Pause();
    effect->Restart();
    effect->Play();
    Frames(1);
    ASSERT_EQ(Alive().size(), 1u);
    const SpriteRenderer* fresh = Alive().front()->GetComponent<SpriteRenderer>();
    EXPECT_GT(fresh->color.a, 230);
    EXPECT_NEAR(fresh->height, 0.1f, 0.01f);
}

TEST_F(ParticleEffectTest, BadFieldsNameTheFileAndTheField) {
    struct Case {
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {R"({"rate": -1})", "Prefabs/Obj/PersonAttItem/Rocket: FX.ParticleEffect.rate: expected a rate of 0 or more"},
        {R"({"lifetime": 0})", "FX.ParticleEffect.lifetime: expected a lifetime above 0"},
        {R"({"size": -0.1})", "FX.ParticleEffect.size: expected a size of 0 or more"},
        {R"({"rate": "fast"})", "FX.ParticleEffect.rate"},
        {R"({"color": [255, 0]})", "FX.ParticleEffect.color"},
    };
    for (const Case& c : cases) {
        // Called by hand so that each case starts with a new scene and an effect untouched by the
        // case before.
        SetUp();
        platform::TemplateContext context("Prefabs/Obj/PersonAttItem/Rocket", *projectile);
        try {
            effect->Configure(nlohmann::json::parse(c.fields), context);
            // Reached only when Configure accepts the bad field.
            ADD_FAILURE() << c.fields << ": no error";
        } catch (const platform::DataError& error) {
            // The message is searched for as a part of the error, so a case may give just the path
            // of the field.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
