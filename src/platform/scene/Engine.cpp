/*
 * Holds the current engine and runs its frames: Step does the once-a-frame work, then StepScene
 * runs components, delayed calls, sequences and tweens, again for each further step.
 * UpdateComponents reuses its last walk of the tree while the scene's counters stand still. A
 * scene must be torn down while its engine is still current, because dying components cancel their
 * work through it.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <limits>

#include "platform/base/SetUp.h"
#include "platform/scene/Component.h"
#include "platform/scene/MainThreadQueue.h"

namespace platform {
namespace {

std::unique_ptr<Engine>& CurrentEngine() {
    static std::unique_ptr<Engine> current;
    return current;
}

uint64_t& NextSerial() {
    static uint64_t next = 1;
    return next;
}

void CollectActive(SceneObject& object, std::vector<Component*>& out) {
    // An inactive object hides its whole subtree. HasSteps prunes branches and relies on
    // RefreshSteps having run since the last structure change.
    if (!object.ActiveSelf() || !object.HasSteps()) return;
    for (const auto& component : object.Components()) {
        if (component->StepsEveryFrame()) out.push_back(component.get());
    }
    for (const auto& child : object.Children()) {
        CollectActive(*child, out);
    }
}

}  // namespace

// The scheduler and the sequences are given clock_, so it must stay declared before them.
Engine::Engine(uint32_t seed)
    : random_(seed),
      scheduler_(clock_),
      sequences_(clock_),
      root_(std::make_unique<SceneObject>("Scene")),
      serial_(NextSerial()++) {}

Engine::~Engine() {
    // Components cancel their timed work through the current engine while they die.
    root_.reset();
}

Engine& Engine::Current() {
    Engine* current = CurrentEngine().get();
    if (current == nullptr) FailNotSetUp("Engine", "the host, test or tool starts it with Engine::Reset(seed)");
    return *current;
}

Engine* Engine::CurrentOrNull() { return CurrentEngine().get(); }

Engine& Engine::Reset(uint32_t seed) {
    auto& current = CurrentEngine();
    // Assigning the new engine makes it current before the old one is deleted, so without this
    // line the old components would cancel their work in the new engine.
    if (current) current->root_.reset();
    current = std::make_unique<Engine>(seed);
    return *current;
}

void Engine::Shutdown() {
    auto& current = CurrentEngine();
    // The scene goes first, while its components can still reach the engine they cancel from.
    if (current) current->root_.reset();
    current.reset();
}

// Services, pointer, drawn flag and steps per frame stay as they were.
void Engine::Restart(uint32_t seed) {
    scheduler_.Clear();
    sequences_.Clear();
    tweens_.Clear();
    clock_ = FrameClock{};
    random_.Seed(seed);
}

void Engine::AdvanceEachFrame(std::function<void(float)> service) { services_.push_back(std::move(service)); }

void Engine::Step(float unscaledSeconds) {
    clock_.Advance(unscaledSeconds);
    for (const auto& service : services_) service(unscaledSeconds);
    pointer_.Dispatch();
    MainThreadQueue::RunPending();
    StepScene();
    // Starts at 1 because the first scene step is already done: a pace of 3 adds two more.
    for (int step = 1; step < stepsPerFrame_; ++step) {
        clock_.Advance(unscaledSeconds);
        StepScene();
    }
}

void Engine::SetStepsPerFrame(int steps) { stepsPerFrame_ = std::max(1, steps); }

void Engine::StepScene() {
    UpdateComponents();
    scheduler_.Run(clock_);
    sequences_.Step(clock_);
    tweens_.Step(clock_.DeltaTime());
}

double Engine::SecondsUntilDue() {
    // Holds even at a time scale of 0, where a delayed call would give infinity.
    if (tweens_.ActiveCount() > 0 || sequences_.RunningCount() > 0) return 0.0;
    const std::optional<double> due = scheduler_.NextDueTime();
    if (!due || clock_.TimeScale() <= 0.0f) return std::numeric_limits<double>::infinity();
    // A call due at 10 with the clock at 4, a time scale of 2 and 3 steps per frame is 6 / (2 * 3)
    // = 1 real second away. An overdue call gives 0.
    return std::max(0.0, (*due - clock_.PreciseTime()) / (double{clock_.TimeScale()} * stepsPerFrame_));
}

void Engine::UpdateComponents() {
    const bool refreshed = SceneObject::StructureCount() != stepsCheckedAt_;
    if (refreshed) {
        root_->RefreshSteps();
        stepsCheckedAt_ = SceneObject::StructureCount();
    }
    // The kept list holds raw pointers, so a death must force a new walk just as a change in the
    // tree does. Switching a component on or off does not, as Enabled is asked afresh below.
    if (refreshed || walked_.structure != SceneObject::StructureCount() ||
        walked_.activations != SceneObject::ActivationCount() || walked_.deaths != ComponentsDestroyed()) {
        walked_.components.clear();
        CollectActive(*root_, walked_.components);
        walked_.structure = SceneObject::StructureCount();
        walked_.activations = SceneObject::ActivationCount();
        walked_.deaths = ComponentsDestroyed();
    }
    // Which are due is settled before the first runs, as a walk of the tree would settle it.
    updateList_.clear();
    // Ids are kept beside the pointers because a destroyed component can no longer be asked for
    // its own.
    updateIds_.clear();
    for (Component* component : walked_.components) {
        if (component->Enabled()) {
            updateList_.push_back(component);
            updateIds_.push_back(component->Id());
        }
    }
    const uint64_t activations = SceneObject::ActivationCount();
    const uint64_t deaths = ComponentsDestroyed();
    for (size_t i = 0; i < updateList_.size(); ++i) {
        // A component destroyed or deactivated earlier in this pass is skipped; while nothing
        // was switched off or destroyed, every collected one is still due.
        Component* component = updateList_[i];
        const bool untouched = SceneObject::ActivationCount() == activations && ComponentsDestroyed() == deaths;
        // Enabled is checked even when untouched, since SetEnabled raises neither count. Otherwise
        // ComponentAlive must come first: it looks only at the id, and the pointer may be followed
        // only once it says true.
        const bool due =
            untouched ? component->Enabled() : ComponentAlive(updateIds_[i]) && component->IsActiveAndEnabled();
        if (!due) continue;
        component->Update();
    }
}

}  // namespace platform
