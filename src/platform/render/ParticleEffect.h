#pragma once
#include <glm/vec3.hpp>

#include <array>
#include <string>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform {

class SceneObject;
class SpriteRenderer;

// A small particle effect: glowing sprites emitted at its object's position that stay where
// they were emitted (a moving effect leaves a trail), shrink and fade, made once and reused.
class ParticleEffect : public Component {
public:
    static constexpr const char* kTypeName = "ParticleEffect";
    // Particles made at Awake; when all are alive the oldest is reused.
    static constexpr size_t kMaxParticles = 12;

    std::string sprite = "Board/spark";
    Color color;
    float rate = 40.0f;
    float lifetime = 0.3f;
    float size = 0.08f;

    // Reads "sprite", "color", "rate" (per second), "lifetime" (seconds), "size" (world units).
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    void Awake() override;
    bool StepsEveryFrame() const override { return true; }
    void Update() override;

    // Back to time 0 with no particles alive.
    void Restart();
    void Play();
    void Pause();
    bool IsPlaying() const;
    // How many particles are showing now.
    size_t AliveCount() const;

private:
    struct Particle {
        SceneObject* object = nullptr;
        SpriteRenderer* sprite = nullptr;
        glm::vec3 position{0.0f};
        float age = 0.0f;
        bool alive = false;
    };

    void Age(float seconds);
    void Emit(float seconds);
    void Spawn(glm::vec3 position, float age);
    void Show(Particle& particle, float worldScale) const;

    std::array<Particle, kMaxParticles> particles_{};
    bool playing_ = false;
    // Particles owed since the last emission; starts at one so a restarted effect shows at once.
    float owed_ = 1.0f;
    bool hasLastPosition_ = false;
    glm::vec3 lastPosition_{0.0f};
};

}  // namespace platform
