/*
 * Checks an animator through what can be seen from outside: the state it reports, the body's
 * transform, the sprite's turn and the log. The fixture tests give it poses that write their clock
 * straight into one axis, so an offset read from the body tells which pose ran and for how long.
 * Table cases call SetUp again to start on a fresh unit. One test uses an animator without poses,
 * and the template tests build units from JSON files written to a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AnimatorFixture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

using platform::Animator;
using platform::BodyPose;
using platform::Engine;
using platform::Log;
using platform::PoseSet;
using platform::SceneObject;
using platform::SpriteRenderer;

// Poses that show the clock each is given: a state's seconds along x, an attack's along z
// (forward or back by style), a lift's weight up y, a pop's as extra height, a hit's as a turn.
PoseSet ClockPoses() {
    // Adds to the pose instead of assigning, as the other pose functions here do, so that a lift,
    // a pop or a hit can show together with a state's motion.
    const auto alongX = [](float seconds, BodyPose& pose) { pose.position.x += seconds; };
    PoseSet poses;
    // The number is the pose's length in seconds. The clock test relies on these lengths: it
    // expects running to wrap at 0.5, cheering to wrap at 1.0 and a death to stop at 1.0.
    poses.run = {0.5f, alongX};
    poses.win = {1.0f, alongX};
    poses.die = {1.0f, alongX};
    // The order matters: tests expect the first style to be the default, and the template test
    // expects the error text to list "Forward or Back".
    poses.attacks = {{"Forward", {0.4f, [](float seconds, BodyPose& pose) { pose.position.z += seconds; }}},
                     {"Back", {0.4f, [](float seconds, BodyPose& pose) { pose.position.z -= seconds; }}}};
    poses.lift = {0.1f, [](float weight, BodyPose& pose) { pose.position.y += weight; }};
    poses.pop = {0.2f, [](float weight, BodyPose& pose) { pose.stretch.y += weight; }};
    poses.hit = {0.2f, [](float weight, BodyPose& pose) { pose.degrees += weight; }};
    return poses;
}

class AnimatorTest : public AnimatorFixture {
protected:
    AnimatorTest() : AnimatorFixture(ClockPoses()) {}

    // Counts frames, where Frames adds up seconds, so that a pose's clock can be compared with a
    // known multiple of kFrame.
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) Engine::Current().Step(kFrame);
    }
};

TEST_F(AnimatorTest, ParametersAndTriggersChooseTheState) {
    struct Case {
        const char* what;
        std::vector<AnimatorAction> actions;
        const char* state;
    };
    // The state is read right after the last action, so a case without a closing Wait shows that
    // the change happens in the call itself, before any frame. The attack lasts 0.4 s: it still
    // shows after 0.3 s and is over after 0.5 s. In the restart case 0.3 + 0.2 = 0.5 s have passed
    // since the first trigger but only 0.2 s since the second, so "Att" proves that its clock
    // began again.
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
        {"both cleared at the battle's end",
         {Set("Win", true), Set("Die", true), Set("Die", false), Set("Win", false)},
         "Idle"},
        {"a cheer cleared while running", {Set("Run", true), Set("Win", true), Set("Win", false)}, "Run"},
        {"a played death holds", {PlayState("Die"), Wait(3.0f)}, "Die"},
        {"a played death ends when Die is cleared", {PlayState("Die"), Wait(0.5f), Set("Die", false)}, "Idle"},
        {"playing the attack", {PlayState("Att")}, "Att"},
        {"unknown names change nothing", {Set("Run", true), Set("Jump", true), Fire("Shoot"), PlayState("Fly")}, "Run"},
        {"a hit or a pop leaves the attack under way", {Fire("Att"), Fire("Hit"), Fire("Pop")}, "Att"},
        {"a fallen unit can still be struck", {Set("Die", true), Fire("Hit"), Wait(0.1f)}, "Die"},
    };
    // Held over the whole loop because the case with unknown names makes the animator log.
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
    // GetBool reports the parameter and not the state shown: both can be true at once, though the
    // animator is in one state at a time.
    EXPECT_TRUE(animator->GetBool("Run"));
    EXPECT_TRUE(animator->GetBool("Die"));
    EXPECT_FALSE(animator->GetBool("Win"));

    // Silenced messages are still recorded, as the Log::Contains checks below depend on finding
    // them.
    const Log::Silence silence;
    EXPECT_FALSE(animator->GetBool("Jump"));
    animator->SetTrigger("Shoot");
    animator->Play("Fly");
    EXPECT_TRUE(Log::Contains("Animator on \"Rex\": unknown parameter \"Jump\""));
    EXPECT_TRUE(Log::Contains("unknown trigger \"Shoot\""));
    EXPECT_TRUE(Log::Contains("unknown state \"Fly\""));
}

TEST_F(AnimatorTest, LeavingAMotionHalfWayPutsTheBodyBackExactly) {
    struct Case {
        const char* what;
        std::vector<AnimatorAction> enter;
        std::vector<AnimatorAction> leave;
    };
    // The bool cases leave without stepping a frame, so the body has to be back as soon as the
    // bool is cleared. When a death cut into a cheer, clearing Die alone would return to the
    // cheer, so Win is cleared too. The attack leaves by running out: 0.1 s and 0.3 s of waiting
    // make up its 0.4 s.
    const std::vector<Case> cases = {
        {"run", {Set("Run", true), Wait(0.1f)}, {Set("Run", false)}},
        {"cheer", {Set("Win", true), Wait(0.2f)}, {Set("Win", false)}},
        {"death", {Set("Die", true), Wait(0.3f)}, {Set("Die", false)}},
        {"cheer then death",
         {Set("Win", true), Wait(0.2f), Set("Die", true), Wait(0.2f)},
         {Set("Die", false), Set("Win", false)}},
        {"attack", {Fire("Att"), Wait(0.1f)}, {Wait(0.3f)}},
    };
    for (const Case& c : cases) {
        SetUp();
        Do(c.enter);
        // Without this check a pose that never reached the body would let the rest check below
        // pass while proving nothing.
        EXPECT_FALSE(body->LocalPosition() == kRestPosition) << c.what << ": the body never moved";
        Do(c.leave);
        ExpectAtRest(c.what);
    }
}

TEST_F(AnimatorTest, EachPoseIsShownAtItsOwnClock) {
    struct Case {
        const char* what;
        std::vector<AnimatorAction> actions;
        int frames;
        // The body's offset from rest, its height as a share of the rest height, its extra turn.
        glm::vec3 offset;
        float stretchY;
        float degrees;
    };
    const float f = kFrame;
    // Running for 36 frames is 0.6 s, which wraps at 0.5 to x = 0.1; cheering for 72 frames is 1.2
    // s and wraps at 1.0 to 0.2; a death after 1.5 s stays at 1.0. A lift takes 0.1 s, so 3 frames
    // (0.05 s) give half its weight, going in or out. A pop falls from 1 over 0.2 s, so 6 frames
    // leave 0.5 and a height of 1.5. A hit of the same length has 0.25 left after 9 frames.
    const std::vector<Case> cases = {
        {"a state's pose gets the seconds since the state began", {Set("Run", true)}, 12, {12 * f, 0, 0}, 1, 0},
        {"running loops over its pose's seconds", {Set("Run", true)}, 36, {36 * f - 0.5f, 0, 0}, 1, 0},
        {"cheering loops over its pose's seconds", {Set("Win", true)}, 72, {72 * f - 1.0f, 0, 0}, 1, 0},
        {"a death holds its last moment", {Set("Die", true)}, 90, {1.0f, 0, 0}, 1, 0},
        {"the first attack style is the default", {Fire("Att")}, 12, {0, 0, 12 * f}, 1, 0},
        {"a lift blends in over its seconds", {Set("Lift", true)}, 3, {0, 0.5f, 0}, 1, 0},
        {"a lift stays in", {Set("Lift", true)}, 30, {0, 1.0f, 0}, 1, 0},
        {"a lift blends out the same way", {Set("Lift", true), Wait(0.5f), Set("Lift", false)}, 3, {0, 0.5f, 0}, 1, 0},
        {"a pop plays from full weight down", {Fire("Pop")}, 6, {0, 0, 0}, 1.5f, 0},
        {"a hit plays over the state's pose", {Set("Run", true), Fire("Hit")}, 9, {9 * f, 0, 0}, 1, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Do(c.actions);
        Steps(c.frames);
        const glm::vec3 offset = body->LocalPosition() - kRestPosition;
        // The tolerance absorbs the rounding of summed frame times but is far below one frame,
        // about 0.0167 s, so a clock that is a single frame off still fails.
        EXPECT_NEAR(offset.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(offset.y, c.offset.y, 1e-4f);
        EXPECT_NEAR(offset.z, c.offset.z, 1e-4f);
        // Dividing by the rest scale turns the height into a factor: a pop at half weight makes y
        // 1.1 * 1.5 = 1.65, which reads as 1.5.
        EXPECT_NEAR(body->LocalScale().y / kRestScale.y, c.stretchY, 1e-4f);
        EXPECT_NEAR(sprite->rotationDegrees - kRestDegrees, c.degrees, 1e-4f);
    }
}

TEST_F(AnimatorTest, TheAttackStyleChoosesThePoseAndAnUnknownOneChangesNothing) {
    EXPECT_FALSE(animator->SetAttackStyle("Spin"));
    animator->SetTrigger("Att");
    // Six frames are 0.1 s, well inside the 0.4 s attack, so its pose is still showing when the
    // body is measured.
    Steps(6);
    EXPECT_GT(body->LocalPosition().z, kRestPosition.z) << "still the default";

    // A fresh unit, so the attack already under way cannot blur which style the next offset comes
    // from.
    SetUp();
    EXPECT_TRUE(animator->SetAttackStyle("Back"));
    animator->SetTrigger("Att");
    Steps(6);
    EXPECT_NEAR(body->LocalPosition().z - kRestPosition.z, -6 * kFrame, 1e-4f);
}

TEST_F(AnimatorTest, AnEngineThatDrawsNothingKeepsTheStatesAndLeavesThePictureAtRest) {
    Engine::Current().SetDrawn(false);
    Do({Set("Run", true), Wait(0.2f)});
    EXPECT_EQ(animator->CurrentState(), "Run");
    // If poses were shown, the attack would have moved z by about 0.1 and the hit would have
    // turned the sprite by about half a degree, so the exact rest check below would notice either.
    Do({Fire("Att"), Fire("Hit"), Wait(0.1f)});
    EXPECT_EQ(animator->CurrentState(), "Att");
    ExpectAtRest("nothing is drawn, so no pose is shown");
}

TEST(AnimatorWithoutPosesTest, KeepsItsStateAndLeavesThePictureAtRest) {
    // Set up by hand because the fixture always passes a pose set to its animator. The body keeps
    // its default transform here, so rest means the origin at a scale of one.
    SceneObject& unit = Engine::Reset(7).Root().CreateChild("Rex");
    SceneObject& body = unit.CreateChild("Body");
    body.AddComponent<SpriteRenderer>();
    auto& animator = unit.AddComponent<Animator>();
    animator.SetBool("Run", true);
    animator.SetBool("Lift", true);
    animator.SetTrigger("Hit");
    Engine::Current().Step(0.1f);
    EXPECT_EQ(animator.CurrentState(), "Run");
    EXPECT_TRUE(body.LocalPosition() == glm::vec3(0.0f));
    EXPECT_TRUE(body.LocalScale() == glm::vec3(1.0f));
    // Run is cleared first so that the attack has idle to fall back to; with Run still set it
    // would end in running.
    animator.SetBool("Run", false);
    animator.SetTrigger("Att");
    EXPECT_EQ(animator.CurrentState(), "Att");
    Engine::Current().Step(0.1f);
    EXPECT_EQ(animator.CurrentState(), "Idle") << "an attack without a pose ends on the next step";
}

// Gives each test its own resource root with a "Prefabs" folder, and removes it afterwards. The
// process id in the folder's name keeps test processes running at the same time from overwriting
// one another's files.
class AnimatorTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("rex-animator-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Prefabs");
        platform::Resources::SetRoot(root_);
        const auto poses = std::make_shared<const PoseSet>(ClockPoses());
        // The factory holds its own shared_ptr, so the poses outlive SetUp, and the animators it
        // makes share one set.
        platform::ComponentRegistry::Register(Animator::kTypeName,
                                              [poses] { return std::make_unique<Animator>(poses); });
        platform::ComponentRegistry::Register<SpriteRenderer>();
        // Tests reuse paths such as "Prefabs/Rex" with other contents, so a template kept from an
        // earlier test must not answer for the new file.
        platform::Templates::ClearCache();
        Engine::Reset(1);
        Log::Clear();
    }
    void TearDown() override {
        platform::Templates::ClearCache();
        std::filesystem::remove_all(root_);
    }
    // Takes the path as Instantiate does, without the ending. The folder must exist already. The
    // temporary stream closes at the end of the statement, so the file is complete before a
    // template is read from it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root_ / (path + ".json")) << text; }

    std::filesystem::path root_;
};

TEST_F(AnimatorTemplateTest, ReadsTheStyleAndTheBodyPath) {
    // The picture lies two levels down and no child is called "Body", so the attack can move it
    // only if the "body" field was followed.
    Write("Prefabs/Soldier", R"({"name": "Soldier",
        "components": [{"type": "Animator", "attackStyle": "Back", "body": "Art/Picture"}],
        "children": [{"name": "Art", "children": [{"name": "Picture", "components": [{"type": "SpriteRenderer"}]}]}]})");
    SceneObject* soldier = platform::Templates::Instantiate("Prefabs/Soldier", Engine::Current().Root());
    ASSERT_NE(soldier, nullptr);
    auto* animator = soldier->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);

    animator->SetTrigger("Att");
    // Still inside the 0.4 s attack. The "Back" pose subtracts its seconds, so a picture that
    // starts at z = 0 ends at -0.15.
    Engine::Current().Step(0.15f);
    EXPECT_FLOAT_EQ(soldier->Find("Art/Picture")->LocalPosition().z, -0.15f) << "the style named, on the body named";
}

TEST_F(AnimatorTemplateTest, BadFieldsNameTheFileAndTheField) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // The first message is matched with its full wording, including the styles on offer; the
    // second only as far as the field's name, which leaves the wording about the wrong type open.
    const Case cases[] = {
        {R"({"type": "Animator", "attackStyle": "Spin"})",
         "Prefabs/Rex: Rex.Animator.attackStyle: unknown attack style \"Spin\" (Forward or Back)"},
        {R"({"type": "Animator", "body": 3})", "Prefabs/Rex: Rex.Animator.body"},
    };
    for (const Case& c : cases) {
        // Both cases write the same path, so a cached template would hide the second file.
        platform::Templates::ClearCache();
        Write("Prefabs/Rex", std::string(R"({"name": "Rex", "components": [)") + c.fields + "]}");
        try {
            platform::Templates::Instantiate("Prefabs/Rex", Engine::Current().Root());
            // Reached only if Instantiate did not throw, which would otherwise let the case pass
            // unnoticed.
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
    // One frame is well short of the 0.4 s attack and the further 0.5 s goes past it, so the state
    // keeps its timing from the poses even with no body to move.
    Engine::Current().Step(1.0f / 60.0f);
    EXPECT_EQ(animator->CurrentState(), "Att");
    Engine::Current().Step(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

}  // namespace
