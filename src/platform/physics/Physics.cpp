#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

uint64_t& RayCount() {
    static uint64_t count = 0;
    return count;
}

bool OnLayers(int layer, int layerMask) {
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(layerMask) & (1u << layer)) != 0;
}

bool Takes(const Collider& collider, int layerMask) {
    return OnLayers(collider.Object().Layer(), layerMask) && collider.IsActiveAndEnabled();
}

// The nearest of `colliders` that `unit` (of unit length) meets within `maxDistance`.
template <typename Accept>
bool NearestHit(const Ray& unit, float maxDistance, std::span<Collider* const> colliders, Accept accept,
                RaycastHit& hit) {
    Collider* nearest = nullptr;
    float nearestDistance = maxDistance;
    for (Collider* collider : colliders) {
        if (!accept(*collider)) continue;
        const std::optional<float> distance = collider->Intersect(unit);
        if (!distance) continue;
        // Of two at the same distance the first made wins.
        if (nearest == nullptr ? *distance <= maxDistance : *distance < nearestDistance) {
            nearest = collider;
            nearestDistance = *distance;
        }
    }
    if (nearest == nullptr) return false;
    hit = {&nearest->Object(), nearest, unit.origin + unit.direction * nearestDistance, nearestDistance};
    return true;
}

std::vector<Physics::TableEntry>& Table() {
    // Never destroyed, like the collider list: colliders may die during static teardown.
    static auto* table = new std::vector<Physics::TableEntry>();
    return *table;
}

// Slots of the table freed by colliders that died, for the next ones made.
std::vector<uint32_t>& FreeSlots() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}

std::vector<Collider*>& Near() {
    static std::vector<Collider*> near;
    return near;
}

// Among's answer, apart from CollidersNear's, which it is read from.
std::vector<Collider*>& Picked() {
    static std::vector<Collider*> picked;
    return picked;
}

// A hit within reach lies on the shape, so its centre is at most reach + radius away; the margin
// covers rounding.
bool WithinReach(const Bounds& bounds, glm::vec3 origin, float reach) {
    const float within = (reach + bounds.radius) * 1.001f + 1e-4f;
    const glm::vec3 offset = bounds.center - origin;
    return glm::dot(offset, offset) <= within * within;
}

uint64_t& ColliderSetChanges() {
    static uint64_t changes = 0;
    return changes;
}

// What decides whether a collider takes part: while none of it changes, neither does the answer.
struct SceneState {
    uint64_t colliders;
    uint64_t activations;
    uint64_t enabling;
    uint64_t layers;
    bool operator==(const SceneState&) const = default;
};

SceneState Now() {
    return {ColliderSetChanges(), SceneObject::ActivationCount(), EnabledChanges(), SceneObject::LayerChanges()};
}

// The colliders on one layer mask that take part, in the order they were made, as last found.
struct TakingList {
    int layerMask = 0;
    std::optional<SceneState> foundAt;
    std::vector<uint32_t> slots;
};

// Only a few masks are asked with in a frame (a layer or two of the game's, and every layer but
// IgnoreRaycast), so a few lists serve them.
std::array<TakingList, 4>& TakingLists() {
    static std::array<TakingList, 4> lists;
    return lists;
}

size_t& NextTakingList() {
    static size_t next = 0;
    return next;
}

}  // namespace

std::vector<Collider*>& Physics::Colliders() {
    // Never destroyed: colliders may die during static teardown, after a plain static would be gone.
    static auto* colliders = new std::vector<Collider*>();
    return *colliders;
}

void Physics::Add(Collider& collider) {
    Colliders().push_back(&collider);
    ++ColliderSetChanges();
    std::vector<TableEntry>& table = Table();
    std::vector<uint32_t>& free = FreeSlots();
    if (free.empty()) {
        collider.slot_ = static_cast<uint32_t>(table.size());
        table.emplace_back();
    } else {
        collider.slot_ = free.back();
        free.pop_back();
    }
    table[collider.slot_] = {Bounds{}, &collider, true};
    Near().reserve(Colliders().capacity());
    Picked().reserve(Colliders().capacity());
    for (TakingList& list : TakingLists()) list.slots.reserve(Colliders().capacity());
}

void Physics::Remove(Collider& collider) {
    std::erase(Colliders(), &collider);
    ++ColliderSetChanges();
    Table()[collider.slot_] = {};
    FreeSlots().push_back(collider.slot_);
}

void Physics::MakeLastMade(const SceneObject& tree) {
    const auto outside = [&tree](const Collider* collider) {
        for (const SceneObject* object = &collider->Object(); object != nullptr; object = object->Parent()) {
            if (object == &tree) return false;
        }
        return true;
    };
    // Rotated one by one rather than partitioned, which could allocate: a projectile is handed
    // out during a frame, and a tree has only a few colliders.
    std::vector<Collider*>& colliders = Colliders();
    size_t moved = 0;
    for (size_t i = 0; i + moved < colliders.size();) {
        if (outside(colliders[i])) {
            ++i;
            continue;
        }
        std::rotate(colliders.begin() + static_cast<std::ptrdiff_t>(i),
                    colliders.begin() + static_cast<std::ptrdiff_t>(i) + 1, colliders.end());
        ++moved;
    }
    ++ColliderSetChanges();
}

void Physics::MarkStale(uint32_t slot) { Table()[slot].stale = true; }

const Bounds& Physics::KeptBounds(uint32_t slot) {
    TableEntry& entry = Table()[slot];
    if (entry.stale) Refresh(entry);
    return entry.bounds;
}

void Physics::Refresh(TableEntry& entry) {
    entry.bounds = entry.collider->ComputeWorldBounds();
    entry.stale = false;
}

const std::vector<uint32_t>& Physics::Taking(int layerMask) {
    auto& lists = TakingLists();
    auto list = std::find_if(lists.begin(), lists.end(),
                             [&](const TakingList& l) { return l.foundAt && l.layerMask == layerMask; });
    if (list == lists.end()) {
        list = lists.begin() + static_cast<std::ptrdiff_t>(NextTakingList()++ % lists.size());
        list->foundAt.reset();
    }
    const SceneState now = Now();
    if (list->foundAt != now) {
        list->layerMask = layerMask;
        list->slots.clear();
        for (Collider* collider : Colliders()) {
            if (Takes(*collider, layerMask)) list->slots.push_back(collider->slot_);
        }
        list->foundAt = now;
    }
    return list->slots;
}

uint64_t Physics::RaysCast() { return RayCount(); }

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, ColliderFilter accept) {
    ++RayCount();
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f)) return false;
    return NearestHit(
        {ray.origin, ray.direction / length}, maxDistance, Colliders(),
        [&](const Collider& collider) { return Takes(collider, layerMask) && (accept == nullptr || accept(collider)); },
        hit);
}

std::span<Collider* const> Physics::CollidersNear(glm::vec3 origin, float reach, int layerMask,
                                                  const SceneObject* rayOwner) {
    std::vector<Collider*>& near = Near();
    near.clear();
    TableEntry* const entries = Table().data();
    const auto owned = [rayOwner](const TableEntry& entry) {
        if (rayOwner == nullptr) return false;
        const SceneObject& object = entry.collider->Object();
        return &object == rayOwner || object.Parent() == rayOwner;
    };
    for (const uint32_t slot : Taking(layerMask)) {
        TableEntry& entry = entries[slot];
        // The owner's are told apart before their bounds would be worked out again, and among the
        // near ones: most entries are neither, and need no look at their object.
        if (entry.stale) {
            if (owned(entry)) continue;
            Refresh(entry);
        }
        if (WithinReach(entry.bounds, origin, reach) && !owned(entry)) near.push_back(entry.collider);
    }
    return near;
}

std::span<Collider* const> Physics::Among(std::span<Collider* const> near, glm::vec3 origin, float reach,
                                          int layerMask) {
    std::vector<Collider*>& picked = Picked();
    picked.clear();
    for (Collider* collider : near) {
        if (OnLayers(collider->Object().Layer(), layerMask) && WithinReach(KeptBounds(collider->slot_), origin, reach))
            picked.push_back(collider);
    }
    return picked;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::span<Collider* const> candidates,
                      RaycastHit& hit) {
    ++RayCount();
    const float length = glm::length(direction);
    if (!(length > 0.0f)) return false;
    return NearestHit(
        {origin, direction / length}, maxDistance, candidates, [](const Collider&) { return true; }, hit);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask, RaycastHit& hit) {
    return Raycast(Ray{origin, direction}, maxDistance, layerMask, hit);
}

}  // namespace platform
