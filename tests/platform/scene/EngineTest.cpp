/*
 * Steps engines by hand and checks the order of work within a frame, the pace, the time until
 * timed work is due, what a restart drops, and the wake-up of the main thread queue. Callbacks
 * placed in the engine's parts append names to a Phases list, so the order of the list is the
 * order in which they ran. The queue is not tied to one engine, so tests that depend on its
 * contents drain it first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

using Phases = std::vector<std::string>;

// Writes "step" once for each scene step. The phases pointer has to be set before the engine
// steps, since Update dereferences it.
struct Stepper : Component {
    Phases* phases = nullptr;
    bool StepsEveryFrame() const override { return true; }
    void Update() override { phases->push_back("step"); }
};

// A button over the canvas centre that writes "pointer" when clicked.
void AddPointerButton(Engine& engine, Phases& phases) {
    SceneObject& canvas = engine.Root().CreateChild("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& widget = canvas.CreateChild("Button");
    // Large enough for the presses at {360, 640} in the tests to land on it.
    widget.AddComponent<RectTransform>().sizeDelta = {100, 100};
    widget.AddComponent<Image>();
    // The listener keeps a reference, so the list has to live as long as the button can be
    // clicked.
    widget.AddComponent<Button>().AddListener([&phases] { phases.push_back("pointer"); });
}

// Suspends before it writes, so starting it adds nothing and the entry comes from a later resume.
// The list is held by reference across the suspension and has to outlive the sequence.
Sequence NextFrameThen(Phases& phases) {
    co_await NextFrame{};
    phases.push_back("sequence");
}

// Every phase of the frame has work waiting that writes its name: one frame shows the order.
TEST(Engine, OneFrameRunsItsPhasesInTheOrderItsHeaderGives) {
    MainThreadQueue::RunPending();  // nothing left from an earlier test of this process
    Engine& engine = Engine::Reset(1);
    Phases phases;
    // At half speed the scaled frame would last 1/120 s, so a service that receives 1/60 has
    // clearly been given the unscaled time.
    engine.Clock().SetTimeScale(0.5f);
    float serviceSeconds = 0.0f;
    uint64_t serviceFrame = 0;
    engine.AdvanceEachFrame([&](float seconds) {
        serviceSeconds = seconds;
        serviceFrame = engine.Clock().FrameCount();
        phases.push_back("service");
        // Posted while the frame is already running, yet expected in that same frame and behind
        // "queue", which was posted before the step: the queue runs after the services, in posting
        // order.
        MainThreadQueue::Post([&] { phases.push_back("posted by the service"); });
    });
    AddPointerButton(engine, phases);
    Stepper& stepper = engine.Root().CreateChild("Stepper").AddComponent<Stepper>();
    stepper.phases = &phases;
    // The zero delay, like the zero length of the tween below, makes the work due within the
    // single frame that is stepped.
    stepper.Invoke("delayed", 0.0f, [&] { phases.push_back("delayed"); });
    stepper.StartCoroutine("sequence", NextFrameThen(phases));
    engine.Tweens().Float(
        &phases, 0.0f, 1.0f, 0.0f, [](float) {}, [&] { phases.push_back("tween"); });
    MainThreadQueue::Post([&] { phases.push_back("queue"); });
    // Both go in before the step, but the click is handled during it: "pointer" is expected after
    // "service".
    engine.Pointer().Press({360, 640});
    engine.Pointer().Release({360, 640});

    engine.Step(1.0f / 60);

    EXPECT_EQ(phases,
              (Phases{"service", "pointer", "queue", "posted by the service", "step", "delayed", "sequence", "tween"}));
    EXPECT_EQ(serviceFrame, 1u) << "the clock moves on before the services";
    EXPECT_FLOAT_EQ(serviceSeconds, 1.0f / 60) << "services go by the unscaled frame time";
}

// A faster pace steps the scene again within the frame, by the same frame time, while the
// services and the pointer go once; a step that sets the pace back to 1 ends the frame's steps.
TEST(Engine, MoreStepsPerFrameRepeatTheSceneButNotTheServicesOrThePointer) {
    Engine& engine = Engine::Reset(1);
    Phases phases;
    float serviceSeconds = 0.0f;
    engine.AdvanceEachFrame([&](float seconds) {
        // Added up, not stored, so a second service call in the frame would double the total and
        // fail the check below.
        serviceSeconds += seconds;
        phases.push_back("service");
    });
    AddPointerButton(engine, phases);
    Stepper& stepper = engine.Root().CreateChild("Stepper").AddComponent<Stepper>();
    stepper.phases = &phases;
    engine.SetStepsPerFrame(2);
    engine.Pointer().Press({360, 640});
    engine.Pointer().Release({360, 640});

    engine.Step(1.0f / 60);

    EXPECT_EQ(phases, (Phases{"service", "pointer", "step", "step"}));
    EXPECT_EQ(engine.Clock().FrameCount(), 2u);
    EXPECT_FLOAT_EQ(engine.Clock().Time(), 2.0f / 60) << "each step is as long as the frame";
    EXPECT_FLOAT_EQ(serviceSeconds, 1.0f / 60);
    // A component that steps every frame does not count as timed work, so nothing is due until the
    // call below is added. Its 2 s of game time then pass in 2 / 2 = 1 real second.
    EXPECT_DOUBLE_EQ(engine.SecondsUntilDue(), std::numeric_limits<double>::infinity());
    stepper.Invoke("later", 2.0f, [] {});
    EXPECT_NEAR(engine.SecondsUntilDue(), 1.0, 1e-5) << "game time runs twice as fast as real time";

    phases.clear();
    // Delayed calls run after Update, so the first step has already written its "step" when the
    // pace drops. The second step is then left out, and the frame count goes from 2 to 3 instead
    // of 4.
    stepper.Invoke("back to one", 0.0f, [&] { engine.SetStepsPerFrame(1); });
    engine.Step(1.0f / 60);
    EXPECT_EQ(phases, (Phases{"service", "step"}));
    EXPECT_EQ(engine.Clock().FrameCount(), 3u);

    engine.SetStepsPerFrame(0);
    EXPECT_EQ(engine.StepsPerFrame(), 1) << "a frame always steps once";
    Engine::Shutdown();
}

Sequence WaitOneSecond() { co_await WaitSeconds{1.0f}; }

// What a host asleep until the engine's next timed work is told: real seconds, so the scaled
// clock's due times are divided by the time scale; a frozen clock never gets there.
TEST(Engine, SecondsUntilDueIsTheRealTimeToTheEarliestTimedWork) {
    struct Case {
        const char* what;
        float timeScale;
        std::function<void(Engine&, Component&)> arrange;
        double seconds;
    };
    const double never = std::numeric_limits<double>::infinity();
    // A call 2 s ahead is 2 / 0.5 = 4 real seconds away at half speed, and after a step of 0.5 s
    // there are 2 - 0.5 = 1.5 left. A running tween or sequence gives 0 however long it still has
    // to go, even for a sequence that only waits.
    const Case cases[] = {
        {"nothing timed", 1.0f, [](Engine&, Component&) {}, never},
        {"a delayed call", 1.0f, [](Engine&, Component& c) { c.Invoke("later", 2.0f, [] {}); }, 2.0},
        {"the earliest of two", 1.0f,
         [](Engine&, Component& c) {
             c.Invoke("late", 3.0f, [] {});
             c.Invoke("early", 0.5f, [] {});
         },
         0.5},
        {"a call at half speed", 0.5f, [](Engine&, Component& c) { c.Invoke("later", 2.0f, [] {}); }, 4.0},
        {"a call on a frozen clock", 0.0f, [](Engine&, Component& c) { c.Invoke("later", 2.0f, [] {}); }, never},
        {"a cancelled call", 1.0f,
         [](Engine&, Component& c) {
             c.Invoke("later", 2.0f, [] {});
             c.CancelInvoke("later");
         },
         never},
        {"a call part way", 1.0f,
         [](Engine& e, Component& c) {
             c.Invoke("later", 2.0f, [] {});
             e.Step(0.5f);
         },
         1.5},
        {"a tween", 1.0f, [](Engine& e, Component&) { e.Tweens().Float(&e, 0.0f, 1.0f, 5.0f, [](float) {}); }, 0.0},
        {"a sequence", 1.0f, [](Engine&, Component& c) { c.StartCoroutine("wait", WaitOneSecond()); }, 0.0},
    };
    for (const Case& c : cases) {
        Engine& engine = Engine::Reset(1);
        engine.Clock().SetTimeScale(c.timeScale);
        Component& owner = engine.Root().CreateChild("Owner").AddComponent<Component>();
        c.arrange(engine, owner);
        const double seconds = engine.SecondsUntilDue();
        // Infinity is checked apart because the difference of two infinities is NaN, for which a
        // tolerance has no meaning.
        if (std::isinf(c.seconds)) {
            EXPECT_TRUE(std::isinf(seconds)) << c.what << ": " << seconds;
        } else {
            EXPECT_NEAR(seconds, c.seconds, 1e-5) << c.what;
        }
    }
    Engine::Shutdown();
}

// The simulator plays battle after battle on one scene: each must start as on a new engine.
TEST(Engine, RestartStartsTheClockTimedWorkAndDrawsAgainButKeepsTheScene) {
    Engine& engine = Engine::Reset(5);
    const uint64_t serial = engine.Serial();
    std::vector<int> fresh;
    // Reference draws from seed 5; after the restart with the same seed the same three numbers
    // must come again.
    for (int i = 0; i < 3; ++i) fresh.push_back(engine.Rng().Range(0, 1000));
    SceneObject& kept = engine.Root().CreateChild("Kept");
    Component& owner = kept.AddComponent<Component>();
    Phases ran;
    owner.Invoke("later", 1.5f, [&] { ran.push_back("delayed call"); });
    owner.StartCoroutine("next", NextFrameThen(ran));
    engine.Tweens().Float(&kept, 0.0f, 1.0f, 2.0f, [&](float) { ran.push_back("tween"); });
    engine.Clock().SetTimeScale(0.5f);
    // Two steps of 0.5 s at half speed make 0.5 s of game time. The call at 1.5 s is not due yet,
    // so the entries come from the sequence or the tween and show that such work does write to the
    // list.
    for (int frame = 0; frame < 2; ++frame) engine.Step(0.5f);
    ASSERT_FALSE(ran.empty());
    ran.clear();
    // Adds work of each kind again, so the restart has a pending call, a waiting sequence and a
    // running tween to drop.
    owner.Invoke("after the restart", 1.5f, [&] { ran.push_back("delayed call"); });
    owner.StartCoroutine("next", NextFrameThen(ran));
    engine.Tweens().Float(&kept, 0.0f, 1.0f, 2.0f, [&](float) { ran.push_back("tween"); });

    engine.Restart(5);

    EXPECT_EQ(engine.Clock().PreciseTime(), 0.0);
    EXPECT_EQ(engine.Clock().FrameCount(), 0u);
    EXPECT_EQ(engine.Clock().TimeScale(), 1.0f);
    EXPECT_EQ(engine.DelayedCalls().PendingCount(), 0u);
    EXPECT_EQ(engine.Sequences().RunningCount(), 0u);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
    // Four seconds go past the 1.5 s and 2 s that the dropped work needed, so any of it that
    // survived would have written an entry by now.
    for (int frame = 0; frame < 4; ++frame) engine.Step(1.0f);
    // Calling front() is allowed here because gtest evaluates the streamed message only when the
    // check fails, which means that the list has an entry.
    EXPECT_TRUE(ran.empty()) << "work from before the restart ran: " << ran.front();
    std::vector<int> again;
    for (int i = 0; i < 3; ++i) again.push_back(engine.Rng().Range(0, 1000));
    EXPECT_EQ(again, fresh) << "the draws go on instead of starting over";
    EXPECT_EQ(engine.Root().Find("Kept"), &kept);
    EXPECT_EQ(engine.Serial(), serial);
    // Comes last because it replaces the engine that the references above belong to. The seed is
    // the same, so the serial does not derive from the seed alone.
    EXPECT_NE(Engine::Reset(5).Serial(), serial) << "a new engine has its own serial";
    Engine::Shutdown();
}

// Work posted from another thread must wake a host asleep until input.
TEST(MainThreadQueueTest, EveryPostCallsTheWakeUpUntilItIsCleared) {
    MainThreadQueue::RunPending();
    // Atomic because the wake-up can run on whichever thread posts.
    std::atomic<int> wakes = 0;
    MainThreadQueue::SetWakeUp([&] { ++wakes; });
    MainThreadQueue::Post([] {});
    // Joined at once, so the second post is finished before the count is read.
    std::thread([] { MainThreadQueue::Post([] {}); }).join();
    EXPECT_EQ(wakes, 2);
    // The callback refers to a local counter, so it also has to be removed before the test
    // returns.
    MainThreadQueue::SetWakeUp(nullptr);
    MainThreadQueue::Post([] {});
    EXPECT_EQ(wakes, 2) << "cleared";
    // Runs the three empty posts so that they do not stay queued for a later test.
    MainThreadQueue::RunPending();
}

}  // namespace
}  // namespace platform
