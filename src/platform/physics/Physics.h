#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/render/Camera.h"

namespace platform {

class SceneObject;

struct RaycastHit {
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

// Ray queries against every live collider. No allocation per query.
class Physics {
public:
    // Which colliders a query may hit besides the layer test; none means every one.
    using ColliderFilter = bool (*)(const Collider&);

    // The nearest hit within `maxDistance` on a layer of `layerMask` (directions need not be
    // of unit length; a zero direction hits nothing).
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit,
                        ColliderFilter accept = nullptr);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask, RaycastHit& hit);
    // The colliders on `layerMask` that some ray from `origin` no longer than `reach` could
    // hit, in the order Raycast tries them. Valid until the next call or the next change of
    // the scene: a fan of rays from one point tests these few instead of every collider.
    // The colliders on `rayOwner` and on its children are left out: the owner's rays start inside
    // them, so they could never be hit, and leaving them out spares working out their bounds
    // after each turn of the owner.
    static std::span<Collider* const> CollidersNear(glm::vec3 origin, float reach, int layerMask,
                                                    const SceneObject* rayOwner = nullptr);
    // Of `near`, an answer of CollidersNear for this origin and at least this reach, the colliders
    // on `layerMask` within `reach`, in the same order: a second fan of rays from the same point
    // picks its few from the first fan's instead of scanning the whole table again. Valid as long
    // as `near` is.
    static std::span<Collider* const> Among(std::span<Collider* const> near, glm::vec3 origin, float reach,
                                            int layerMask);
    // Raycast against `candidates` only, as CollidersNear gave them for this origin and at
    // least this length; it hits what Raycast would.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::span<Collider* const> candidates,
                        RaycastHit& hit);
    // The colliders of `tree` (its object and every descendant) go last, keeping their own order,
    // as those of a tree made now would: of two at the same distance the first made wins, so a
    // pooled object handed out again stands where a new one would.
    static void MakeLastMade(const SceneObject& tree);
    // How many rays were cast since the start: a count that benchmarks and tests can read.
    static uint64_t RaysCast();

    // An entry of the collider table: a live collider's world bounds, packed, worked out again
    // only after its transform or its shape changed, so that a query scans plain numbers.
    struct TableEntry {
        Bounds bounds{};
        Collider* collider = nullptr;
        bool stale = true;
    };

private:
    friend class Collider;
    static std::vector<Collider*>& Colliders();
    // A collider takes part from its making to its end; making one also makes room for it in
    // CollidersNear's answer and in the collider table, so that no query has to grow them.
    static void Add(Collider& collider);
    static void Remove(Collider& collider);
    // The table's entry for a collider no longer holds: its transform or its shape changed.
    static void MarkStale(uint32_t slot);
    // The collider's world bounds, worked out again first if its entry went stale.
    static const Bounds& KeptBounds(uint32_t slot);
    static void Refresh(TableEntry& entry);
    // The table slots of the colliders on `layerMask` that take part now, in the order they were made.
    static const std::vector<uint32_t>& Taking(int layerMask);
};

}  // namespace platform
