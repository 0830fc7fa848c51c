/*
 * Runs a fixed pool of child sprites as a particle trail. Awake makes the children hidden, and
 * Update ages the living ones, emits new ones along the path since the last frame, then places and
 * styles whatever is alive. Fractions of a particle are carried over in owed_, so the rate holds
 * at any frame length. Positions are stored in world space and converted back to local space each
 * frame, because the children would otherwise move with the effect.
 */
#include "platform/render/ParticleEffect.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

// A particle ends at this share of its starting size.
constexpr float kEndSizeShare = 0.3f;
// Just behind whatever sits at the point of emission (the object that trails it).
constexpr float kSortingOffset = -0.02f;

}  // namespace

void ParticleEffect::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "sprite", sprite, path);
    ReadField(fields, "color", color, path);
    ReadField(fields, "rate", rate, path);
    ReadField(fields, "lifetime", lifetime, path);
    ReadField(fields, "size", size, path);
    // The checks are written as negated comparisons so that NaN fails them as well.
    if (!(rate >= 0.0f)) path.Key("rate").Fail("expected a rate of 0 or more");
    if (!(lifetime > 0.0f)) path.Key("lifetime").Fail("expected a lifetime above 0");
    if (!(size >= 0.0f)) path.Key("size").Fail("expected a size of 0 or more");
}

void ParticleEffect::Awake() {
    for (Particle& particle : particles_) {
        particle.object = &Object().CreateChild("Particle");
        // Made inactive, so nothing shows until Spawn picks the particle.
        particle.object->SetActive(false);
        particle.sprite = &particle.object->AddComponent<SpriteRenderer>();
        particle.sprite->sprite = sprite;
        particle.sprite->pivot = {0.5f, 0.5f};
        particle.sprite->sortingOffset = kSortingOffset;
    }
}

void ParticleEffect::Update() {
    // Without drawing, nothing is aged or emitted, so AliveCount does not change through time
    // alone.
    if (!Engine::Current().Drawn()) return;
    if (playing_) {
        const float seconds = Engine::Current().Clock().DeltaTime();
        // Aging comes first: Spawn already gives new particles their age within this frame, and
        // the other order would add the frame to them twice.
        Age(seconds);
        Emit(seconds);
    }
    // Particles keep their world place while the effect moves on, playing or paused.
    const glm::mat4 worldToLocal = glm::inverse(Object().LocalToWorld());
    // The children inherit the effect's scale, so Show needs it to cancel it out.
    const float worldScale = std::abs(Object().LossyScale().y);
    for (Particle& particle : particles_) {
        if (!particle.alive) continue;
        particle.object->SetLocalPosition(glm::vec3(worldToLocal * glm::vec4(particle.position, 1.0f)));
        Show(particle, worldScale);
    }
}

void ParticleEffect::Restart() {
    for (Particle& particle : particles_) {
        particle.alive = false;
        particle.object->SetActive(false);
    }
    owed_ = 1.0f;
    // Forgets the old place, so an effect restarted elsewhere does not draw a trail from there.
    hasLastPosition_ = false;
}

void ParticleEffect::Play() { playing_ = true; }

void ParticleEffect::Pause() { playing_ = false; }

bool ParticleEffect::IsPlaying() const { return playing_; }

size_t ParticleEffect::AliveCount() const {
    return static_cast<size_t>(
        std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.alive; }));
}

void ParticleEffect::Age(float seconds) {
    for (Particle& particle : particles_) {
        if (!particle.alive) continue;
        particle.age += seconds;
        if (particle.age >= lifetime) {
            particle.alive = false;
            particle.object->SetActive(false);
        }
    }
}

void ParticleEffect::Emit(float seconds) {
    if (!(rate > 0.0f)) return;
    const glm::vec3 position = Object().Position();
    if (!hasLastPosition_) {
        lastPosition_ = position;
        hasLastPosition_ = true;
    }
    // More than the pool holds in one frame (a long hitch) would only replace each other.
    owed_ = std::min(owed_ + rate * seconds, static_cast<float>(kMaxParticles));
    // At rate 40 and a frame of 0.05 s, 0.5 owed grows to 2.5. The first particle gets age 1.5 /
    // 40 = 0.0375 s and lies 0.25 along the path, the second 0.0125 s and 0.75; 0.5 stays owed.
    while (owed_ >= 1.0f) {
        owed_ -= 1.0f;
        // Spread over the path of this frame, older ones further back, so the trail has no gaps.
        const float age = owed_ / rate;
        // A frame without duration has no path to spread over, so its particles appear at the
        // current position.
        const float along = seconds > 0.0f ? std::clamp(1.0f - age / seconds, 0.0f, 1.0f) : 1.0f;
        Spawn(glm::mix(lastPosition_, position, along), age);
    }
    lastPosition_ = position;
}

// Takes the first free particle, or the one with the greatest age if none is free, so emission
// does not fail or allocate.
void ParticleEffect::Spawn(glm::vec3 position, float age) {
    Particle* chosen = &particles_[0];
    for (Particle& particle : particles_) {
        if (!particle.alive) {
            chosen = &particle;
            break;
        }
        if (particle.age > chosen->age) chosen = &particle;
    }
    chosen->alive = true;
    chosen->age = age;
    chosen->position = position;
    // Picks up a sprite name changed since Awake; the comparison spares an assignment when it is
    // the same.
    if (chosen->sprite->sprite != sprite) chosen->sprite->sprite = sprite;
    chosen->object->SetActive(true);
}

void ParticleEffect::Show(Particle& particle, float worldScale) const {
    const float life = lifetime > 0.0f ? std::min(particle.age / lifetime, 1.0f) : 1.0f;
    // Shrinks linearly: halfway through its life a particle of size 0.08 shows at 0.08 * (1 - 0.7
    // * 0.5) = 0.052.
    const float shown = size * (1.0f - (1.0f - kEndSizeShare) * life);
    // Under a world scale of 2 that height becomes 0.026. A scale of 0 gives height 0 instead of a
    // division by zero.
    particle.sprite->height = worldScale > 0.0f ? shown / worldScale : 0.0f;
    particle.sprite->color = color.Faded(1.0f - life);
}

}  // namespace platform
