#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/data/JsonReader.h"
#include "platform/base/Log.h"
#include "platform/data/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/data/Template.h"

namespace {

using platform::Animator;
using platform::Color;
using platform::Engine;
using platform::Log;
using platform::SceneObject;
using platform::SpriteRenderer;

constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::vec3 kRestPosition{0.0f, 0.02f, -0.01f};
constexpr glm::vec3 kRestScale{1.1f, 1.1f, 1.1f};
constexpr float kRestDegrees = 4.0f;
constexpr Color kRestColor{200, 180, 160, 230};

// One thing done to the animator, then the frames that follow it.
struct Action {
    enum class Kind { Bool, Trigger, Play, Wait } kind;
    const char* name = "";
    bool value = false;
    float seconds = 0.0f;
};

Action Set(const char* name, bool value) { return {Action::Kind::Bool, name, value, 0.0f}; }
Action Fire(const char* name) { return {Action::Kind::Trigger, name, false, 0.0f}; }
Action PlayState(const char* name) { return {Action::Kind::Play, name, false, 0.0f}; }
Action Wait(float seconds) { return {Action::Kind::Wait, "", false, seconds}; }

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset(7);
        Log::Clear();
        unit = &Engine::Current().Root().CreateChild("Rex");
        body = &unit->CreateChild("Body");
        body->SetLocalPosition(kRestPosition);
        body->SetLocalEulerAngles({0.0f, 15.0f, 0.0f});
        body->SetLocalScale(kRestScale);
        sprite = &body->AddComponent<SpriteRenderer>();
        sprite->rotationDegrees = kRestDegrees;
        sprite->color = kRestColor;
        restRotation = body->LocalRotation();
        animator = &unit->AddComponent<Animator>();
    }

    void Frames(float seconds) {
        for (float done = 0.0f; done < seconds; done += kFrame) Engine::Current().Step(kFrame);
    }
    void Do(const Action& action) {
        switch (action.kind) {
            case Action::Kind::Bool: animator->SetBool(action.name, action.value); break;
            case Action::Kind::Trigger: animator->SetTrigger(action.name); break;
            case Action::Kind::Play: animator->Play(action.name); break;
            case Action::Kind::Wait: Frames(action.seconds); break;
        }
    }
    void Do(const std::vector<Action>& actions) {
        for (const Action& action : actions) Do(action);
    }
    // Exactly, not nearly: a pooled unit must come back as it was made.
    void ExpectAtRest(const std::string& what) const {
        SCOPED_TRACE(what);
        EXPECT_TRUE(body->LocalPosition() == kRestPosition);
        EXPECT_TRUE(body->LocalRotation() == restRotation);
        EXPECT_TRUE(body->LocalScale() == kRestScale);
        EXPECT_EQ(sprite->rotationDegrees, kRestDegrees);
        EXPECT_TRUE(sprite->color == kRestColor);
    }
    // How far the body stands above its rest height.
    float Rise() const { return body->LocalPosition().y - kRestPosition.y; }

    SceneObject* unit = nullptr;
    SceneObject* body = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* animator = nullptr;
    glm::quat restRotation{};
};

TEST_F(AnimatorTest, ParametersAndTriggersChooseTheState) {
    struct Case {
        const char* what;
        std::vector<Action> actions;
        const char* state;
    };
    const std::vector<Case> cases = {
        {"a new animator idles", {Wait(0.5f)}, "Idle"},
        {"running", {Set("Run", true), Wait(0.5f)}, "Run"},
        {"running stops", {Set("Run", true), Wait(0.2f), Set("Run", false)}, "Idle"},
        {"an attack shows at once", {Fire("Att")}, "Att"},
        {"an attack still shows near its end", {Fire("Att"), Wait(0.3f)}, "Att"},
        {"an attack ends back in idle", {Fire("Att"), Wait(0.5f)}, "Idle"},
        {"an attack while running ends back in running", {Set("Run", true), Fire("Att"), Wait(0.5f)}, "Run"},
        {"an attack under way restarts", {Fire("Att"), Wait(0.3f), Fire("Att"), Wait(0.2f)}, "Att"},
        {"cheering", {Set("Win", true), Wait(2.0f)}, "Win"},
        {"a cheering unit does not attack", {Set("Win", true), Fire("Att"), Wait(0.1f)}, "Win"},
        {"a cheer cut into an attack", {Fire("Att"), Set("Win", true)}, "Win"},
        {"a dropped trigger does not fire later", {Set("Win", true), Fire("Att"), Set("Win", false)}, "Idle"},
        {"death goes before a cheer", {Set("Win", true), Set("Die", true)}, "Die"},
        {"a cheer asked of a fallen unit waits", {Set("Die", true), Set("Win", true)}, "Die"},
        {"running does not raise the fallen", {Set("Die", true), Set("Run", true), Wait(1.0f)}, "Die"},
        {"death cleared leaves the cheer", {Set("Win", true), Set("Die", true), Set("Die", false)}, "Win"},
        {"both cleared at the battle's end", {Set("Win", true), Set("Die", true), Set("Die", false), Set("Win", false)}, "Idle"},
        {"a cheer cleared while running", {Set("Run", true), Set("Win", true), Set("Win", false)}, "Run"},
        {"a played death holds", {PlayState("Die"), Wait(3.0f)}, "Die"},
        {"a played death ends when Die is cleared", {PlayState("Die"), Wait(0.5f), Set("Die", false)}, "Idle"},
        {"playing the attack", {PlayState("Att")}, "Att"},
        {"unknown names change nothing", {Set("Run", true), Set("Jump", true), Fire("Shoot"), PlayState("Fly")}, "Run"},
        {"a hit or a pop leaves the attack under way", {Fire("Att"), Fire("Hit"), Fire("Pop")}, "Att"},
        {"a fallen unit can still be struck", {Set("Die", true), Fire("Hit"), Wait(0.1f)}, "Die"},
    };
    const Log::Silence silence;
    for (const Case& c : cases) {
        SetUp();
        Do(c.actions);
        EXPECT_EQ(animator->CurrentState(), c.state) << c.what;
    }
}

TEST_F(AnimatorTest, BoolsReadBackAndUnknownNamesAreLogged) {
    animator->SetBool("Run", true);
    animator->SetBool("Die", true);
    EXPECT_TRUE(animator->GetBool("Run"));
    EXPECT_TRUE(animator->GetBool("Die"));
    EXPECT_FALSE(animator->GetBool("Win"));

    const Log::Silence silence;
    EXPECT_FALSE(animator->GetBool("Jump"));
    animator->SetTrigger("Shoot");
    animator->Play("Fly");
    EXPECT_TRUE(Log::Contains("Animator on \"Rex\": unknown parameter \"Jump\""));
    EXPECT_TRUE(Log::Contains("unknown trigger \"Shoot\""));
    EXPECT_TRUE(Log::Contains("unknown state \"Fly\""));
}

TEST_F(AnimatorTest, DeathFallsFadesOutAndHoldsUntilTheBattleEnds) {
    animator->SetBool("Die", true);
    animator->Play("Die");
    Frames(0.2f);
    EXPECT_GT(sprite->rotationDegrees, kRestDegrees + 30.0f);
    EXPECT_GT(sprite->color.a, 0);
    EXPECT_LT(sprite->color.a, kRestColor.a);

    Frames(1.0f);
    EXPECT_FLOAT_EQ(sprite->rotationDegrees, kRestDegrees + 90.0f);
    EXPECT_LT(Rise(), -0.02f);
    EXPECT_EQ(sprite->color.a, 0);
    EXPECT_EQ(sprite->color.r, kRestColor.r);

    Frames(3.0f);
    EXPECT_EQ(sprite->color.a, 0);
    EXPECT_EQ(animator->CurrentState(), "Die");

    animator->SetBool("Die", false);
    animator->SetBool("Win", false);
    ExpectAtRest("after the battle's end");
}

TEST_F(AnimatorTest, LeavingAMotionHalfWayPutsTheBodyBackExactly) {
    struct Case {
        const char* what;
        std::vector<Action> enter;
        std::vector<Action> leave;
    };
    const std::vector<Case> cases = {
        {"run", {Set("Run", true), Wait(0.1f)}, {Set("Run", false)}},
        {"cheer", {Set("Win", true), Wait(0.2f)}, {Set("Win", false)}},
        {"death", {Set("Die", true), Wait(0.3f)}, {Set("Die", false)}},
        {"cheer then death", {Set("Win", true), Wait(0.2f), Set("Die", true), Wait(0.2f)}, {Set("Die", false), Set("Win", false)}},
        {"attack", {Fire("Att"), Wait(0.1f)}, {Wait(0.3f)}},
    };
    for (const Case& c : cases) {
        SetUp();
        Do(c.enter);
        EXPECT_FALSE(body->LocalPosition() == kRestPosition) << c.what << ": the body never moved";
        Do(c.leave);
        ExpectAtRest(c.what);
    }
}

TEST_F(AnimatorTest, AnAttackMovesAlongTheFacingAndReturnsToRest) {
    struct Case {
        const char* style;
        Animator::AttackStyle attackStyle;
        float towardFacing;  // sign of the motion along the unit's forward
        float least;         // how far it must go to be seen
        bool flashes;
    };
    const Case cases[] = {
        {"Lunge", Animator::AttackStyle::Lunge, 1.0f, 0.12f, false},
        {"Recoil", Animator::AttackStyle::Recoil, -1.0f, 0.05f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        SetUp();
        animator->attackStyle = c.attackStyle;
        unit->SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing the world's +x
        const glm::vec3 restWorld = body->Position();
        float farthest = 0.0f;
        float wrongWay = 0.0f;
        bool brighter = false;
        animator->SetTrigger("Att");
        for (int frame = 0; frame < 30; ++frame) {
            Engine::Current().Step(kFrame);
            const float along = glm::dot(body->Position() - restWorld, unit->Forward()) * c.towardFacing;
            farthest = std::max(farthest, along);
            wrongWay = std::min(wrongWay, along);
            brighter = brighter || sprite->color.r > kRestColor.r;
        }
        EXPECT_GT(farthest, c.least);
        EXPECT_GT(wrongWay, -1e-4f);
        EXPECT_EQ(brighter, c.flashes);
        EXPECT_EQ(animator->CurrentState(), "Idle");
        ExpectAtRest("after the attack");
    }
}

TEST_F(AnimatorTest, RunningBobsAndCheeringHopsAboveTheRestHeight) {
    struct Case {
        const char* parameter;
        float leastPeak;
        float mostPeak;
    };
    const Case cases[] = {{"Run", 0.03f, 0.1f}, {"Win", 0.1f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        SetUp();
        animator->SetBool(c.parameter, true);
        // Two loops of each, seen over the same stretch twice: the motion repeats.
        for (int round = 0; round < 2; ++round) {
            float highest = 0.0f;
            float lowest = 1.0f;
            float leftmost = kRestDegrees;
            float rightmost = kRestDegrees;
            for (int frame = 0; frame < 66; ++frame) {
                Engine::Current().Step(kFrame);
                highest = std::max(highest, Rise());
                lowest = std::min(lowest, Rise());
                leftmost = std::min(leftmost, sprite->rotationDegrees);
                rightmost = std::max(rightmost, sprite->rotationDegrees);
            }
            EXPECT_GT(highest, c.leastPeak) << "round " << round;
            EXPECT_LT(highest, c.mostPeak) << "round " << round;
            EXPECT_NEAR(lowest, 0.0f, 0.01f) << "round " << round;
            EXPECT_GE(lowest, -1e-5f) << "round " << round;
            EXPECT_LT(leftmost, kRestDegrees - 2.0f) << "round " << round;
            EXPECT_GT(rightmost, kRestDegrees + 2.0f) << "round " << round;
        }
    }
}

TEST_F(AnimatorTest, AHitFlashesRedAndSquashesThenLeavesTheStateAsItWas) {
    struct Case {
        const char* what;
        std::vector<Action> before;
    };
    const std::vector<Case> cases = {
        {"at rest", {}},
        {"while running", {Set("Run", true), Wait(0.1f)}},
        {"while cheering", {Set("Win", true), Wait(0.1f)}},
        {"two hits in a row", {Fire("Hit"), Wait(0.1f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Do(c.before);
        animator->SetTrigger("Hit");
        Engine::Current().Step(kFrame);
        EXPECT_EQ(sprite->color.r, kRestColor.r);
        EXPECT_LT(sprite->color.g, kRestColor.g * 0.6f);
        EXPECT_LT(sprite->color.b, kRestColor.b * 0.6f);
        EXPECT_GT(body->LocalScale().x, kRestScale.x * 1.1f);
        EXPECT_LT(body->LocalScale().y, kRestScale.y * 0.9f);
        // Every frame of the flash starts from the state's own colour, so it never builds up.
        Frames(0.3f);
        EXPECT_TRUE(sprite->color == kRestColor);
        EXPECT_TRUE(body->LocalScale() == kRestScale);
        animator->SetBool("Run", false);
        animator->SetBool("Win", false);
        ExpectAtRest("once the state is left");
    }
}

TEST_F(AnimatorTest, APopStartsSmallOvershootsAndSettlesExactly) {
    animator->SetTrigger("Pop");
    float smallest = 10.0f;
    float largest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Engine::Current().Step(kFrame);
        smallest = std::min(smallest, body->LocalScale().y / kRestScale.y);
        largest = std::max(largest, body->LocalScale().y / kRestScale.y);
    }
    EXPECT_LT(smallest, 0.8f);
    EXPECT_GT(largest, 1.1f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    ExpectAtRest("after the pop");
}

TEST_F(AnimatorTest, AHeldUnitRisesOverItsMotionAndComesDownExactly) {
    animator->SetBool("Lift", true);
    EXPECT_TRUE(animator->GetBool("Lift"));
    Frames(0.3f);
    EXPECT_NEAR(Rise(), 0.16f, 1e-4f);
    Frames(0.3f);
    EXPECT_NEAR(Rise(), 0.16f, 1e-4f) << "a held unit stays up";

    // Running bobs on top of the lift instead of dropping the unit to the ground.
    animator->SetBool("Run", true);
    float lowest = 1.0f;
    for (int frame = 0; frame < 40; ++frame) {
        Engine::Current().Step(kFrame);
        lowest = std::min(lowest, Rise());
    }
    EXPECT_GT(lowest, 0.15f);
    animator->SetBool("Run", false);

    animator->SetBool("Lift", false);
    Frames(0.3f);
    ExpectAtRest("after the drop");
}

class AnimatorTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("rex-animator-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Prefabs");
        platform::Resources::SetRoot(root_);
        platform::ComponentRegistry::Register<Animator>();
        platform::ComponentRegistry::Register<SpriteRenderer>();
        platform::Templates::ClearCache();
        Engine::Reset(1);
        Log::Clear();
    }
    void TearDown() override {
        platform::Templates::ClearCache();
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(root_ / (path + ".json")) << text; }

    std::filesystem::path root_;
};

TEST_F(AnimatorTemplateTest, ReadsTheStyleAndTheBodyPath) {
    Write("Prefabs/Soldier", R"({"name": "Soldier",
        "components": [{"type": "Animator", "attackStyle": "Recoil", "body": "Art/Picture"}],
        "children": [{"name": "Art", "children": [{"name": "Picture", "components": [{"type": "SpriteRenderer"}]}]}]})");
    SceneObject* soldier = platform::Templates::Instantiate("Prefabs/Soldier", Engine::Current().Root());
    ASSERT_NE(soldier, nullptr);
    auto* animator = soldier->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->attackStyle, Animator::AttackStyle::Recoil);

    animator->SetBool("Win", true);
    Engine::Current().Step(0.15f);
    EXPECT_GT(soldier->Find("Art/Picture")->LocalPosition().y, 0.05f);
}

TEST_F(AnimatorTemplateTest, BadFieldsNameTheFileAndTheField) {
    struct Case {
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Animator", "attackStyle": "Spin"})",
         "Prefabs/Rex: Rex.Animator.attackStyle: unknown attack style \"Spin\" (Lunge or Recoil)"},
        {R"({"type": "Animator", "body": 3})", "Prefabs/Rex: Rex.Animator.body"},
    };
    for (const Case& c : cases) {
        platform::Templates::ClearCache();
        Write("Prefabs/Rex", std::string(R"({"name": "Rex", "components": [)") + c.fields + "]}");
        try {
            platform::Templates::Instantiate("Prefabs/Rex", Engine::Current().Root());
            ADD_FAILURE() << c.fields << ": no error";
        } catch (const platform::DataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(AnimatorTemplateTest, WithoutABodyItWarnsAndStillKeepsItsState) {
    const Log::Silence silence;
    Write("Prefabs/Rex", R"({"name": "Rex", "components": [{"type": "Animator"}]})");
    SceneObject* rex = platform::Templates::Instantiate("Prefabs/Rex", Engine::Current().Root());
    ASSERT_NE(rex, nullptr);
    EXPECT_TRUE(Log::Contains("Animator on \"Rex\": no body \"Body\" with a SpriteRenderer"));
    auto* animator = rex->GetComponent<Animator>();
    animator->SetTrigger("Att");
    Engine::Current().Step(kFrame);
    EXPECT_EQ(animator->CurrentState(), "Att");
    Engine::Current().Step(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

}  // namespace
