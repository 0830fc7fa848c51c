/*
 * Gives each component an id and keeps the set of ids now alive, so a saved id can be checked even
 * after its component is gone. Delayed calls and sequences are filed with the current engine under
 * that id, and the destructor cancels them by it.
 */
#include "platform/scene/Component.h"

#include <unordered_set>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

std::unordered_set<uint64_t>& LiveComponents() {
    static std::unordered_set<uint64_t> live;
    return live;
}

// Ids start at 1 because an empty Handle holds 0, and they are not handed out again, so a new
// component at an old address does not revive an old handle.
uint64_t NextComponentId() {
    static uint64_t next = 1;
    return next++;
}

uint64_t destroyedCount = 0;
uint64_t enabledChanges = 0;

}  // namespace

bool ComponentAlive(uint64_t id) { return LiveComponents().count(id) != 0; }

uint64_t ComponentsDestroyed() { return destroyedCount; }

uint64_t EnabledChanges() { return enabledChanges; }

Component::Component() : id_(NextComponentId()) { LiveComponents().insert(id_); }

Component::~Component() {
    LiveComponents().erase(id_);
    ++destroyedCount;
    // A component may die when no engine is current, where Current() would fail; then there is
    // nothing to cancel.
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->DelayedCalls().CancelAll(id_);
        engine->Sequences().StopAll(id_);
    }
}

void Component::SetEnabled(bool on) {
    // A call that changes nothing is not counted, so results kept by EnabledChanges stay valid.
    if (enabled_ == on) return;
    enabled_ = on;
    ++enabledChanges;
}

// object_ is null until the component is attached.
bool Component::IsActiveAndEnabled() const { return enabled_ && object_ != nullptr && object_->ActiveInHierarchy(); }

void Component::Configure(const nlohmann::json&, TemplateContext&) {}

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    Engine::Current().DelayedCalls().Add(id_, std::move(name), delaySeconds, std::move(call));
}

void Component::CancelInvoke(std::string_view name) { Engine::Current().DelayedCalls().Cancel(id_, name); }

void Component::CancelInvoke() { Engine::Current().DelayedCalls().CancelAll(id_); }

bool Component::IsInvoking(std::string_view name) const {
    return Engine::Current().DelayedCalls().IsPending(id_, name);
}

void Component::StartCoroutine(std::string name, Sequence sequence) {
    Engine::Current().Sequences().Start(id_, std::move(name), std::move(sequence));
}

void Component::StopCoroutine(std::string_view name) { Engine::Current().Sequences().Stop(id_, name); }

void Component::StopAllCoroutines() { Engine::Current().Sequences().StopAll(id_); }

}  // namespace platform
