#include <gtest/gtest.h>

#include <string>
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

struct Stepper : Component {
    Phases* phases = nullptr;
    bool StepsEveryFrame() const override { return true; }
    void Update() override { phases->push_back("step"); }
};

Sequence NextFrameThen(Phases& phases) {
    co_await NextFrame{};
    phases.push_back("sequence");
}

// Every phase of the frame has work waiting that writes its name: one frame shows the order.
TEST(Engine, OneFrameRunsItsPhasesInTheOrderItsHeaderGives) {
    MainThreadQueue::RunPending();  // nothing left from an earlier test of this process
    Engine& engine = Engine::Reset(1);
    Phases phases;
    engine.Clock().SetTimeScale(0.5f);
    float serviceSeconds = 0.0f;
    uint64_t serviceFrame = 0;
    engine.AdvanceEachFrame([&](float seconds) {
        serviceSeconds = seconds;
        serviceFrame = engine.Clock().FrameCount();
        phases.push_back("service");
        MainThreadQueue::Post([&] { phases.push_back("posted by the service"); });
    });
    SceneObject& canvas = engine.Root().CreateChild("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& widget = canvas.CreateChild("Button");
    widget.AddComponent<RectTransform>().sizeDelta = {100, 100};
    widget.AddComponent<Image>();
    widget.AddComponent<Button>().AddListener([&] { phases.push_back("pointer"); });
    Stepper& stepper = engine.Root().CreateChild("Stepper").AddComponent<Stepper>();
    stepper.phases = &phases;
    stepper.Invoke("delayed", 0.0f, [&] { phases.push_back("delayed"); });
    stepper.StartCoroutine("sequence", NextFrameThen(phases));
    engine.Tweens().Float(
        &phases, 0.0f, 1.0f, 0.0f, [](float) {}, [&] { phases.push_back("tween"); });
    MainThreadQueue::Post([&] { phases.push_back("queue"); });
    engine.Pointer().Press({360, 640});
    engine.Pointer().Release({360, 640});

    engine.Step(1.0f / 60);

    EXPECT_EQ(phases,
              (Phases{"service", "pointer", "queue", "posted by the service", "step", "delayed", "sequence", "tween"}));
    EXPECT_EQ(serviceFrame, 1u) << "the clock moves on before the services";
    EXPECT_FLOAT_EQ(serviceSeconds, 1.0f / 60) << "services go by the unscaled frame time";
}

}  // namespace
}  // namespace platform
