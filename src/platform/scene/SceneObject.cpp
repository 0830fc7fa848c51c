/*
 * Keeps a tree of owned objects and works out their placement and activity only when asked.
 * Setters mark an object and its descendants stale, and the next read brings stale ancestors up to
 * date before the object itself, so a fresh object has only fresh ancestors. Activity works
 * likewise, except that one shared counter outdates every object's answer at once. The shared
 * counters are plain integers without a lock, so trees must not be changed from several threads at
 * once.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/scene/Component.h"

namespace platform {
namespace {

uint64_t NextObjectId() {
    static uint64_t next = 1;
    return next++;
}
uint64_t structureCount = 0;

// The result runs from 0 up to, but not including, 359.9995: -90 becomes 270, 725 becomes 5 and
// 359.9997 becomes 0.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // Keep exact multiples of 360 at 0 rather than a hair below 360.
    return wrapped >= 359.9995f ? 0.0f : wrapped;
}

glm::quat QuatFromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

glm::vec3 EulerFromQuat(glm::quat q) {
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), yaw, pitch, roll);
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)), WrapDegrees(glm::degrees(roll))};
}

}  // namespace

SceneObject::SceneObject(std::string name) : name_(std::move(name)), id_(NextObjectId()) {}

// Children go before components so that a component never outlives the objects it may point into.
SceneObject::~SceneObject() {
    // Left to the default, members die in reverse order of declaration, which would destroy
    // components_ before children_.
    children_.clear();
    components_.clear();
}

uint64_t SceneObject::StructureCount() { return structureCount; }

void SceneObject::RefreshSteps() {
    hasSteps_ = std::any_of(components_.begin(), components_.end(), [](const auto& c) { return c->StepsEveryFrame(); });
    for (const auto& child : children_) {
        child->RefreshSteps();
        hasSteps_ = hasSteps_ || child->hasSteps_;
    }
}

bool SceneObject::RecheckActive() const {
    // An object switched off itself never asks its parent. Otherwise the question climbs until an
    // ancestor has a current answer, is off itself or is the root.
    activeInHierarchy_ = active_ && (parent_ == nullptr || parent_->ActiveInHierarchy());
    activeCheckedAt_ = activationCount_;
    return activeInHierarchy_;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    ++activationCount_;
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    child->parent_ = this;
    // Comes after parent_ is set, so that a component told of the change here already sees the new
    // parent.
    child->MarkWorldStale();
    // Under a new parent the object may be active in the hierarchy or not.
    ++activationCount_;
    ++structureCount;
    children_.push_back(std::move(child));
    return *children_.back();
}

SceneObject& SceneObject::CreateChild(std::string name) {
    return AddChild(std::make_unique<SceneObject>(std::move(name)));
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
    if (parent_ == nullptr) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Ownership is taken out before the erase; otherwise erasing the entry would destroy this
    // object while its own method runs.
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    MarkWorldStale();
    ++activationCount_;
    ++structureCount;
    return self;
}

void SceneObject::SetParent(SceneObject& newParent) {
    if (parent_ == &newParent) return;
    newParent.AddChild(Detach());
}

SceneObject* SceneObject::Child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// For "Canvas/GRID" the first round finds the child Canvas and leaves "GRID"; the second finds
// GRID and leaves nothing. Among equal names the first child wins, and a dead end below it is not
// retried in a later namesake. An empty path finds nothing.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == head) {
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

size_t SceneObject::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    const size_t from = SiblingIndex();
    // Too large an index means the last place. The index is the place in the finished order:
    // moving A in A, B, C to 1 first leaves B, C and then gives B, A, C.
    index = std::min(index, siblings.size() - 1);
    std::unique_ptr<SceneObject> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    ++structureCount;
}

void SceneObject::SetAsLastSibling() {
    if (parent_ != nullptr) SetSiblingIndex(parent_->children_.size() - 1);
}

glm::vec3 SceneObject::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }

void SceneObject::SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = QuatFromEuler(degrees);
    MarkWorldStale();
}

void SceneObject::MarkWorldStale() {
    // A watching component hears of only the first change after the world values were worked out;
    // later moves stop here until something reads them again.
    if (worldStale_) return;
    worldStale_ = true;
    if (watchesWorld_) {
        for (const auto& component : components_) {
            if (component->WatchesWorld()) component->WorldChanged();
        }
    }
    for (const auto& child : children_) child->MarkWorldStale();
}

void SceneObject::UpdateWorld() const {
    ++worldVersion_;
    // Translation times rotation times scale, written out: the products with identity
    // matrices add only zeros.
    glm::mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    if (parent_ != nullptr) {
        // LocalToWorld must come first: it brings the parent up to date, and the two lines below
        // read the parent's rotation and scale directly.
        world_ = parent_->LocalToWorld() * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

const glm::mat4& SceneObject::WorldToLocal() const {
    // Asking for the version refreshes world_ before it is inverted. The version is at least 1 by
    // then, so the initial inverseVersion_ of 0 forces the first inversion.
    const uint64_t version = WorldVersion();
    if (inverseVersion_ != version) {
        worldInverse_ = glm::inverse(world_);
        inverseVersion_ = version;
    }
    return worldInverse_;
}

void SceneObject::SetPosition(glm::vec3 world) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(world, 1.0f)) : world);
}

void SceneObject::SetRotation(glm::quat world) {
    world = glm::normalize(world);
    // World rotation is parent times local, so the parent's inverse goes on the left. Under a
    // parent yawed by 90, a world yaw of 120 is stored as a local yaw of 30.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
    MarkWorldStale();
}

glm::vec3 SceneObject::EulerAngles() const { return EulerFromQuat(Rotation()); }

void SceneObject::SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 SceneObject::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void SceneObject::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 forward = target - Position();
    // Closer than a millionth of a unit there is no usable direction, and normalizing a zero
    // vector would give NaN; the rotation stays as it was.
    if (glm::dot(forward, forward) < 1e-12f) return;
    // quatLookAtLH points +z at the direction, matching our forward axis.
    SetRotation(glm::quatLookAtLH(glm::normalize(forward), worldUp));
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& added = AttachAsleep(std::move(component));
    // Awake runs once the component is owned and linked to its object, so it can already find its
    // neighbours and itself there.
    added.Awake();
    return added;
}

Component& SceneObject::AttachAsleep(std::unique_ptr<Component> component) {
    component->object_ = this;
    watchesWorld_ = watchesWorld_ || component->WatchesWorld();
    components_.push_back(std::move(component));
    ++structureCount;
    return *components_.back();
}

}  // namespace platform
