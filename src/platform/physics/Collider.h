#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>

#include "platform/render/Camera.h"
#include "platform/scene/Component.h"

namespace platform {

// A shape that rays and the pointer can hit; its layer is its object's layer. Enabled
// colliders on objects active in the hierarchy take part. A ray that starts inside a shape
// does not hit it, so an object's rays never see its own colliders.
// A sphere in world space.
struct Bounds {
    glm::vec3 center;
    float radius;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    // Distance along `ray` to the first point of the shape, if the ray meets it.
    virtual std::optional<float> Intersect(const Ray& ray) const = 0;
    // A sphere in the world around the whole shape: what lies outside it cannot be hit. Kept in
    // the physics' collider table and worked out again only after a move or a change of shape.
    Bounds WorldBounds() const;

    bool WatchesWorld() const override { return true; }
    void WorldChanged() override;

protected:
    // The bounds for the shape and the object's world transform as they are now.
    virtual Bounds ComputeWorldBounds() const = 0;
    // The shape's fields changed: the kept bounds no longer hold.
    void ShapeChanged();

private:
    friend class Physics;
    // Where the collider's entry lies in the collider table.
    uint32_t slot_ = 0;
};

// A sphere around `center` (local), its radius scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    // Reads "center" ([x, y, z]) and "radius".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    std::optional<float> Intersect(const Ray& ray) const override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

// A box of `size` around `center`, both local, turned and scaled with the object. A size of 0
// on one axis makes a flat panel, hit from either side.
class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);
    glm::vec3 Size() const { return size_; }
    void SetSize(glm::vec3 size);
    // Reads "center" and "size" ([x, y, z] each).
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    std::optional<float> Intersect(const Ray& ray) const override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace platform
