#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Sequence.h"

namespace platform {

class SceneObject;
class TemplateContext;

// Behaviour attached to a scene object. Awake runs once when it is attached; Update runs
// every frame while it is enabled and its object is active in the hierarchy, for the classes
// that ask to step. Delayed calls and timed sequences started through a component belong to
// it and die with it.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    uint64_t Id() const { return id_; }

    virtual void Awake() {}
    // Stepping is opt-in: a class whose Update must run every frame overrides this to say true.
    virtual bool StepsEveryFrame() const { return false; }
    // The per-frame step; the base does nothing, so an override may always call it.
    virtual void Update() {}
    // Watching the object's world transform is opt-in too: a class that says true hears
    // WorldChanged each time the transform goes stale (its object or an ancestor moved).
    virtual bool WatchesWorld() const { return false; }
    virtual void WorldChanged() {}
    // Fills the component's fields from a template's JSON; references to other objects of
    // the same template are resolved through `context` once the whole tree exists.
    virtual void Configure(const nlohmann::json& fields, TemplateContext& context);

    // Delayed calls by name, on the scaled game clock.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Timed sequences by name; starting one under a running name runs both.
    void StartCoroutine(std::string name, Sequence sequence);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

private:
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    uint64_t id_;
};

// A reference to a component that can tell whether the component still exists.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(T* component) : component_(component), id_(component ? component->Id() : 0) {}  // NOLINT
    T* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }

private:
    T* component_ = nullptr;
    uint64_t id_ = 0;
};

// True while the component with this id exists.
bool ComponentAlive(uint64_t id);
// How many times a component was switched on or off so far: queries that keep what they
// found while it stays the same read it.
uint64_t EnabledChanges();
// How many components have been destroyed so far: a pass that sees the same count before
// and after knows that every component it holds still exists.
uint64_t ComponentsDestroyed();

template <typename T>
T* Handle<T>::Get() const {
    return component_ && ComponentAlive(id_) ? component_ : nullptr;
}

}  // namespace platform
