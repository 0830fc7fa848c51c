/*
 * Owns the current engine and advances it one frame at a time. Step moves the clock first, so what
 * follows sees the new time, then handles pointer input and queued main-thread work, updates the
 * components, and last runs scheduled work, sequences and tweens.
 */
#include "platform/Engine.h"

#include <cassert>

#include "platform/Component.h"
#include "platform/MainThreadQueue.h"

namespace platform {
namespace {

std::unique_ptr<Engine>& CurrentEngine() {
    static std::unique_ptr<Engine> current;
    return current;
}

// Fills two lists in step, so ids[i] belongs to out[i]. An inactive object ends the descent, which
// leaves out its whole subtree.
void CollectActive(SceneObject& object, std::vector<Component*>& out, std::vector<uint64_t>& ids) {
    if (!object.ActiveSelf()) return;
    for (const auto& component : object.Components()) {
        if (component->Enabled()) {
            out.push_back(component.get());
            ids.push_back(component->Id());
        }
    }
    for (const auto& child : object.Children()) {
        CollectActive(*child, out, ids);
    }
}

}  // namespace

Engine::Engine(uint32_t seed)
    : random_(seed), scheduler_(clock_), sequences_(clock_), root_(std::make_unique<SceneObject>("Scene")) {}

Engine::~Engine() {
    // Components cancel their timed work through the current engine while they die.
    root_.reset();
}

Engine& Engine::Current() {
    auto& current = CurrentEngine();
    if (!current) current = std::make_unique<Engine>(0u);
    return *current;
}

Engine* Engine::CurrentOrNull() { return CurrentEngine().get(); }

Engine& Engine::Reset(uint32_t seed) {
    auto& current = CurrentEngine();
    // The old tree must die while its engine is still the current one. The assignment below
    // installs the new engine before it deletes the old, so dying components would otherwise reach
    // the wrong engine.
    if (current) current->root_.reset();
    current = std::make_unique<Engine>(seed);
    return *current;
}

void Engine::Step(float unscaledSeconds) {
    clock_.Advance(unscaledSeconds);
    pointer_.Dispatch();
    MainThreadQueue::RunPending();
    UpdateComponents();
    scheduler_.Run(clock_);
    sequences_.Step(clock_);
    tweens_.Step(clock_.DeltaTime());
}

void Engine::UpdateComponents() {
    updateList_.clear();
    updateIds_.clear();
    // The pass walks a snapshot, so an Update may change the tree; components added meanwhile wait
    // for the next Step.
    CollectActive(*root_, updateList_, updateIds_);
    for (size_t i = 0; i < updateList_.size(); ++i) {
        // A component destroyed or deactivated earlier in this pass is skipped.
        Component* component = updateList_[i];
        // The id is checked first because the pointer may dangle and must not be followed until
        // then.
        if (ComponentAlive(updateIds_[i]) && component->IsActiveAndEnabled()) {
            component->Update();
        }
    }
}

}  // namespace platform
