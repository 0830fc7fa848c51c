#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

// One object of the scene: a name, a tag, a layer, an active flag, a local transform and
// ordered children that it owns. World placement is derived from the parent chain.
class SceneObject {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer_ != layer) ++layerChanges_;
        layer_ = layer;
    }
    // Grows whenever an object changes its layer.
    static uint64_t LayerChanges() { return layerChanges_; }

    // Own flag, and whether this object and every ancestor are active.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const {
        return activeCheckedAt_ == activationCount_ ? activeInHierarchy_ : RecheckActive();
    }
    void SetActive(bool active);

    // Hierarchy. AddChild takes ownership and appends; SetParent moves an existing object,
    // keeping its local placement.
    SceneObject* Parent() const { return parent_; }
    SceneObject& AddChild(std::unique_ptr<SceneObject> child);
    SceneObject& CreateChild(std::string name);
    void SetParent(SceneObject& newParent);
    // Detaches this object from its parent and hands back the ownership.
    std::unique_ptr<SceneObject> Detach();
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const;
    // Direct child by name, or a descendant by a path of names ("Canvas/GRID"); none when absent.
    SceneObject* Find(std::string_view path) const;
    size_t SiblingIndex() const;
    void SetAsLastSibling();
    void SetSiblingIndex(size_t index);
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

    // Local transform.
    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        MarkWorldStale();
    }
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        MarkWorldStale();
    }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        MarkWorldStale();
    }
    // Euler angles in degrees, applied Z, then X, then Y (yaw last), as a game engine does.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    // World transform, kept until this object or an ancestor moves.
    const glm::mat4& LocalToWorld() const {
        if (worldStale_) UpdateWorld();
        return world_;
    }
    glm::vec3 Position() const {
        return parent_ == nullptr ? localPosition_
                                  : glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition_, 1.0f));
    }
    void SetPosition(glm::vec3 world);
    glm::quat Rotation() const {
        if (worldStale_) UpdateWorld();
        return worldRotation_;
    }
    void SetRotation(glm::quat world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 LossyScale() const {
        if (worldStale_) UpdateWorld();
        return worldScale_;
    }
    // The inverse of LocalToWorld, kept while the transform stays as it is.
    const glm::mat4& WorldToLocal() const;
    // Changes each time the world transform is worked out anew: what was derived from it at
    // an equal count still holds.
    uint64_t WorldVersion() const {
        if (worldStale_) UpdateWorld();
        return worldVersion_;
    }
    glm::vec3 Forward() const;  // +z of the object in the world
    glm::vec3 Right() const;    // +x
    glm::vec3 Up() const;       // +y
    // Turns the object so its forward axis points at `target`, keeping `worldUp` up.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

    // Components. AddComponent runs the component's Awake before it returns.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // The first T on this object or any descendant, depth first in child order.
    template <typename T>
    T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // A number unique to this object for the whole run; handles compare it to tell a
    // destroyed object from a live one.
    uint64_t Id() const { return id_; }
    // Grows whenever any object's active flag changes: a pass that saw the same value before
    // and after knows that no object was switched on or off in between.
    static uint64_t ActivationCount() { return activationCount_; }
    // Grows whenever an object or a component is added, or an object is taken out of its
    // parent or moved among its siblings.
    static uint64_t StructureCount();
    // Whether this object or a descendant carries a component with a per-frame step, as of
    // the last RefreshSteps; the engine walks only such branches.
    bool HasSteps() const { return hasSteps_; }
    // Works HasSteps out again for this object and every descendant.
    void RefreshSteps();

private:
    friend class Templates;
    Component& Attach(std::unique_ptr<Component> component);
    // Templates attach first and wake every component once the whole tree is configured.
    Component& AttachAsleep(std::unique_ptr<Component> component);
    // This object's and every descendant's world transform must be worked out again. A stale
    // object's descendants are all stale already, so the walk stops there.
    void MarkWorldStale();
    void UpdateWorld() const;
    bool RecheckActive() const;

    // Starts at 1 so that an object that never checked its activity has a stale answer.
    static inline uint64_t activationCount_ = 1;
    static inline uint64_t layerChanges_ = 0;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t id_;
    mutable bool worldStale_ = true;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable uint64_t worldVersion_ = 0;
    mutable uint64_t inverseVersion_ = 0;
    mutable glm::mat4 worldInverse_{1.0f};
    mutable uint64_t activeCheckedAt_ = 0;
    mutable bool activeInHierarchy_ = false;
    bool hasSteps_ = true;
    // A component here watches the world transform.
    bool watchesWorld_ = false;
};

}  // namespace platform
