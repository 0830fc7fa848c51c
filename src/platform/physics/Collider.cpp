/*
 * Finds where a ray first meets a sphere or a box, and supplies the bounding spheres that let
 * queries pass over distant shapes. A collider enters the physics table when constructed and
 * leaves it when destroyed. Moves, setters and Configure only mark its entry stale; the bounds are
 * worked out at the next read. The sphere is tested against those kept bounds, the box in its
 * object's local space.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

FieldPath PathOf(const Component& component, const TemplateContext& context, const char* typeName) {
    return FieldPath(context.ResourcePath()).Key(component.Object().Name()).Key(typeName);
}

// Entry and exit distances of a ray through one slab of a box, in the ray's own parameter.
bool ClipToSlab(float origin, float direction, float low, float high, float& entry, float& exit) {
    // A ray parallel to the slab never crosses its faces, and dividing would give infinities or
    // NaN. It passes if it runs between them, leaving `entry` and `exit` as they were.
    if (std::abs(direction) < 1e-12f) return origin >= low && origin <= high;
    float t1 = (low - origin) / direction;
    float t2 = (high - origin) / direction;
    if (t1 > t2) std::swap(t1, t2);
    // Each slab narrows the interval left by the ones before. Slabs spanning 2 to 5 and 6 to 8
    // leave entry 6 and exit 5: a miss.
    entry = std::max(entry, t1);
    exit = std::min(exit, t2);
    return entry <= exit;
}

}  // namespace

// The derived shape does not exist yet, so its bounds cannot be computed here; Add files the entry
// as stale instead.
Collider::Collider() { Physics::Add(*this); }

Collider::~Collider() { Physics::Remove(*this); }

Bounds Collider::WorldBounds() const { return Physics::KeptBounds(slot_); }

void Collider::WorldChanged() { Physics::MarkStale(slot_); }

void Collider::ShapeChanged() { Physics::MarkStale(slot_); }

void SphereCollider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = PathOf(*this, context, kTypeName);
    ReadField(fields, "center", center_, path);
    ReadField(fields, "radius", radius_, path);
    // Written as a negation so that NaN is refused too.
    if (!(radius_ >= 0.0f)) path.Key("radius").Fail("expected a radius of 0 or more");
    ShapeChanged();
}

Bounds SphereCollider::ComputeWorldBounds() const {
    const SceneObject& object = Object();
    // A mirrored object has negative scale, which must not shrink the radius: scale (1, -3, 2)
    // turns radius 0.5 into 1.5.
    const glm::vec3 scale = glm::abs(object.LossyScale());
    return {glm::vec3(object.LocalToWorld() * glm::vec4(center_, 1.0f)),
            radius_ * std::max({scale.x, scale.y, scale.z})};
}

std::optional<float> SphereCollider::Intersect(const Ray& ray) const {
    // For a sphere the kept bounds are the shape itself, so the hit is exact. The formula below
    // needs a direction of unit length. From 5 units before the centre with radius 1, `along` is
    // -5, `outside` 24 and the discriminant 1, giving a hit at 4.
    const Bounds sphere = WorldBounds();
    const glm::vec3 offset = ray.origin - sphere.center;
    const float along = glm::dot(offset, ray.direction);
    const float outside = glm::dot(offset, offset) - sphere.radius * sphere.radius;
    if (outside < 0.0f) return std::nullopt;
    if (along > 0.0f) return std::nullopt;
    const float discriminant = along * along - outside;
    if (discriminant < 0.0f) return std::nullopt;
    return -along - std::sqrt(discriminant);
}

void BoxCollider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(glm::vec3 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = PathOf(*this, context, kTypeName);
    ReadField(fields, "center", center_, path);
    ReadField(fields, "size", size_, path);
    if (!(size_.x >= 0.0f && size_.y >= 0.0f && size_.z >= 0.0f)) path.Key("size").Fail("expected sizes of 0 or more");
    ShapeChanged();
}

// The box's half diagonal stretched by at most the Frobenius norm of the object's turn and scale.
Bounds BoxCollider::ComputeWorldBounds() const {
    const glm::mat4& toWorld = Object().LocalToWorld();
    const glm::mat3 linear(toWorld);
    // This may overestimate but never cuts the box short: a cube of size 2 at scale 2 gets radius
    // 6, where about 3.46 would do.
    const float stretch =
        std::sqrt(glm::dot(linear[0], linear[0]) + glm::dot(linear[1], linear[1]) + glm::dot(linear[2], linear[2]));
    return {glm::vec3(toWorld * glm::vec4(center_, 1.0f)), 0.5f * glm::length(size_) * stretch};
}

std::optional<float> BoxCollider::Intersect(const Ray& ray) const {
    const glm::mat4& toWorld = Object().LocalToWorld();
    // A scale of 0 on an axis leaves the matrix without an inverse. A flat panel has its 0 in
    // `size_` instead and still gets through.
    if (std::abs(glm::determinant(glm::mat3(toWorld))) < 1e-12f) return std::nullopt;
    // The transform is affine, so distances along the local ray equal those along the world ray.
    const glm::mat4& toLocal = Object().WorldToLocal();
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    // Must not be normalized: at scale 2 a unit direction becomes 0.5 long, so 2 local units still
    // count as 4 along the world ray.
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    const glm::vec3 low = center_ - size_ * 0.5f;
    const glm::vec3 high = center_ + size_ * 0.5f;
    float entry = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (!ClipToSlab(origin[axis], direction[axis], low[axis], high[axis], entry, exit)) return std::nullopt;
    }
    // A negative entry means the ray starts inside the box or has it behind.
    if (exit < 0.0f || entry < 0.0f) return std::nullopt;
    return entry;
}

}  // namespace platform
