/*
 * Implements a tree of named objects: a parent owns its children and components, and a child
 * points back with a plain pointer. AddChild and Detach keep both directions in step, and
 * reparenting goes through them. World position, rotation and scale are worked out on demand by
 * walking up the parents, so moving a parent needs no update below it; the world setters convert
 * back to local values against the current parent.
 */
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/Component.h"

namespace platform {
namespace {

uint64_t NextObjectId() {
    // Counting starts at 1, so no object gets id 0, and the id of a destroyed object is not handed
    // out again.
    static uint64_t next = 1;
    return next++;
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -450 gives -90, and adding 360 makes that 270.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // Keep exact multiples of 360 at 0 rather than a hair below 360.
    return wrapped >= 359.9995f ? 0.0f : wrapped;
}

// A vector is turned about z first, then x, then y. EulerFromQuat has to use the same order, yet
// may answer with other angles for the same rotation, since it keeps pitch within 90 degrees of
// level: pitch 120 alone reads back as pitch 60, yaw 180, roll 180.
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
    children_.clear();
    components_.clear();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

SceneObject& SceneObject::CreateChild(std::string name) {
    return AddChild(std::make_unique<SceneObject>(std::move(name)));
}

// Ownership passes to the caller, so dropping the result destroys the object and everything below
// it. A root gives null, as no parent holds it.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    if (parent_ == nullptr) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

// The local transform is kept, so the object moves in the world if the two parents are placed
// differently. It becomes the last child, except that naming the present parent again leaves its
// place alone.
void SceneObject::SetParent(SceneObject& newParent) {
    if (parent_ == &newParent) return;
    newParent.AddChild(Detach());
}

SceneObject* SceneObject::Child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Takes one name per round: "a/b" looks for "a" among the children, then for "b" among that
// child's. The first child of a name is the one followed, with no return to a later namesake if
// the rest of the path fails there. An empty path gives null, not this object.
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
    // The index is the place after removal: in A B C D, moving A to 2 gives B C A D. Larger values
    // mean the last place.
    index = std::min(index, siblings.size() - 1);
    // Ownership is taken out first, or the erase would destroy the object.
    std::unique_ptr<SceneObject> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void SceneObject::SetAsLastSibling() {
    if (parent_ != nullptr) SetSiblingIndex(parent_->children_.size() - 1);
}

glm::vec3 SceneObject::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }

void SceneObject::SetLocalEulerAngles(glm::vec3 degrees) { localRotation_ = QuatFromEuler(degrees); }

glm::mat4 SceneObject::LocalToWorld() const {
    // Read from right to left: scale, then rotate, then move, and after that the parent's own
    // transform.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

glm::vec3 SceneObject::Position() const {
    return parent_ ? glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void SceneObject::SetPosition(glm::vec3 world) {
    // The inverse exists only while no ancestor has a zero scale.
    localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat SceneObject::Rotation() const {
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void SceneObject::SetRotation(glm::quat world) {
    world = glm::normalize(world);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
}

glm::vec3 SceneObject::EulerAngles() const { return EulerFromQuat(Rotation()); }

void SceneObject::SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 SceneObject::LossyScale() const {
    // A product per axis, which is exact only while no rotation lies between uneven scales.
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 SceneObject::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void SceneObject::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 forward = target - Position();
    // Closer than a millionth of a unit there is no usable direction to normalise, so the rotation
    // stays as it was.
    if (glm::dot(forward, forward) < 1e-12f) return;
    // quatLookAtLH points +z at the direction, matching our forward axis.
    SetRotation(glm::quatLookAtLH(glm::normalize(forward), worldUp));
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& added = AttachAsleep(std::move(component));
    // Awake comes last, so the component already has its object and its place in the list;
    // AttachAsleep leaves this call to its caller.
    added.Awake();
    return added;
}

Component& SceneObject::AttachAsleep(std::unique_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(std::move(component));
    return *components_.back();
}

}  // namespace platform
