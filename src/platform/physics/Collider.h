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
    // A sphere in the world around the whole shape: what lies outside it cannot be hit.
    virtual Bounds WorldBounds() const = 0;

protected:
    // The bounds worked out last, while the object's transform and the shape's `center` and
    // `size` are what they were then; else `compute`'s, kept. Every ray asks for them.
    template <typename Compute>
    Bounds CachedBounds(glm::vec3 center, glm::vec3 size, Compute compute) const;

private:
    struct BoundsCache {
        uint64_t worldVersion = 0;
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
        Bounds bounds{};
    };
    mutable BoundsCache boundsCache_;
};

// A sphere around `center` (local), its radius scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    // Reads "center" ([x, y, z]) and "radius".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    std::optional<float> Intersect(const Ray& ray) const override;
    Bounds WorldBounds() const override;
};

// A box of `size` around `center`, both local, turned and scaled with the object. A size of 0
// on one axis makes a flat panel, hit from either side.
class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    // Reads "center" and "size" ([x, y, z] each).
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    std::optional<float> Intersect(const Ray& ray) const override;
    Bounds WorldBounds() const override;
};

}  // namespace platform
