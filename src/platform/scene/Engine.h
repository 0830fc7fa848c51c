#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/FrameClock.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/SequenceRunner.h"
#include "platform/scene/Tweener.h"
#include "platform/ui/PointerInput.h"

namespace platform {

// The running engine: the scene, the clock, the one random generator and the timed work.
// One instance is current at a time; the game reaches it through Engine::Current(). Every
// host, test and tool starts it with its seed through Reset: nothing makes one by itself.
class Engine {
public:
    explicit Engine(uint32_t seed);
    ~Engine();

    // The current engine; none started yet (or any more) is a NotSetUp.
    static Engine& Current();
    // The current engine, or none while there is none (before the first Reset, after Shutdown).
    static Engine* CurrentOrNull();
    // Replaces the current engine with a fresh one (empty scene, clock at zero).
    static Engine& Reset(uint32_t seed);
    // Destroys the current engine and its scene; there is none until the next Reset.
    static void Shutdown();
    // Starts over on the scene as it stands: the clock at zero, the generator as if made with
    // `seed`, no delayed call, sequence or tween left. What runs next runs as on a new engine
    // given this scene; the simulator keeps its board from battle to battle this way.
    void Restart(uint32_t seed);
    // Tells this engine from every other made in the process, for a caller that keeps a scene
    // in it and must know whether it is still current.
    uint64_t Serial() const { return serial_; }

    SceneObject& Root() { return *root_; }
    FrameClock& Clock() { return clock_; }
    Random& Rng() { return random_; }
    Scheduler& DelayedCalls() { return scheduler_; }
    SequenceRunner& Sequences() { return sequences_; }
    Tweener& Tweens() { return tweens_; }
    PointerInput& Pointer() { return pointer_; }
    // Whether this engine's scene is drawn at all. The simulator turns it off; what only shapes
    // the picture (poses, particles, the bars' facing) then skips its work, and nothing else changes.
    bool Drawn() const { return drawn_; }
    void SetDrawn(bool drawn) { drawn_ = drawn; }

    // A service whose own timers move with the frames (the house ads), advanced every frame
    // by the unscaled frame time until the engine goes; it must outlive the engine.
    void AdvanceEachFrame(std::function<void(float unscaledSeconds)> service);

    // How many times one frame steps the scene (1 at start, never below 1): a faster pace in
    // which every step keeps the frame's length, so what happens does not depend on the pace.
    // Asked again before each further step, so a change made during a step holds at once.
    int StepsPerFrame() const { return stepsPerFrame_; }
    void SetStepsPerFrame(int steps);

    // One frame, in this fixed order:
    //  1. the clock moves on;
    //  2. the per-frame services advance, in the order added (their events go to the queue);
    //  3. the pointer events queued since the last frame are delivered;
    //  4. the main-thread queue runs what was posted to it until now;
    //  5. the active components that step run their Update, in tree order (over a snapshot,
    //     so objects added during the pass start next frame);
    //  6. the delayed calls now due;
    //  7. the timed sequences whose wait is over;
    //  8. the tweens, by the scaled frame time.
    // With more steps per frame, each further step repeats 1 and 5 to 8: the services and the
    // pointer keep the pace of the frames.
    void Step(float unscaledSeconds);

    // Real seconds the engine's timed work can wait for its next step: 0 while a tween or a
    // timed sequence runs, the time until the next delayed call is due (never while the time
    // scale is 0, and sooner with more steps per frame), infinity when nothing is timed.
    // Components that step every frame are not counted: whether they move shows in the frame
    // they draw. Asked between steps.
    double SecondsUntilDue();

private:
    // Phases 5 to 8 of a frame.
    void StepScene();
    void UpdateComponents();

    FrameClock clock_;
    Random random_;
    Scheduler scheduler_;
    SequenceRunner sequences_;
    Tweener tweens_;
    PointerInput pointer_;
    std::vector<std::function<void(float)>> services_;
    std::unique_ptr<SceneObject> root_;
    bool drawn_ = true;
    int stepsPerFrame_ = 1;
    uint64_t serial_;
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
