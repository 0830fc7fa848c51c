#pragma once
#include <cstdint>
#include <memory>

#include "platform/scene/FrameClock.h"
#include "platform/ui/PointerInput.h"
#include "platform/scene/Random.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SequenceRunner.h"
#include "platform/scene/Tweener.h"

namespace platform {

// The running engine: the scene, the clock, the one random generator and the timed work.
// One instance is current at a time; the game reaches it through Engine::Current().
class Engine {
public:
    explicit Engine(uint32_t seed);
    ~Engine();

    static Engine& Current();
    // The current engine, or none while there is none (during the last teardown).
    static Engine* CurrentOrNull();
    // Replaces the current engine with a fresh one (empty scene, clock at zero).
    static Engine& Reset(uint32_t seed);

    SceneObject& Root() { return *root_; }
    FrameClock& Clock() { return clock_; }
    Random& Rng() { return random_; }
    Scheduler& DelayedCalls() { return scheduler_; }
    SequenceRunner& Sequences() { return sequences_; }
    Tweener& Tweens() { return tweens_; }
    PointerInput& Pointer() { return pointer_; }

    // One frame, in this fixed order: clock, pointer events, per-frame steps of active
    // components (over a snapshot, so objects added during the pass start next frame),
    // delayed calls, timed sequences, tweens.
    void Step(float unscaledSeconds);

private:
    void UpdateComponents();

    FrameClock clock_;
    Random random_;
    Scheduler scheduler_;
    SequenceRunner sequences_;
    Tweener tweens_;
    PointerInput pointer_;
    std::unique_ptr<SceneObject> root_;
    // What the update walk found: components that step every frame on active objects, in
    // tree order, kept while no object is added, moved, switched on or off and none dies.
    struct Walked {
        std::vector<Component*> components;
        uint64_t structure = ~uint64_t{0};
        uint64_t activations = 0;
        uint64_t deaths = 0;
    };

    std::vector<uint64_t> updateIds_;
    std::vector<Component*> updateList_;
    Walked walked_;
    // The scene's structure when the branches with per-frame steps were last worked out.
    uint64_t stepsCheckedAt_ = ~uint64_t{0};  // none yet
};

}  // namespace platform
