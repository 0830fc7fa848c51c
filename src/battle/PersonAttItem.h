#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Sequence.h"

namespace platform {
class ParticleEffect;
class SceneObject;
}  // namespace platform

// A pooled projectile: flies in a straight line to where its aim stood at launch, arrives
// after a fixed time whatever the distance, calls its hit handler once and goes back to
// its pool a frame later.
class PersonAttItem : public platform::Component {
public:
    // The projectile kind; its pool list.
    std::string Name;
    // The trail of the child "FX", or none.
    platform::ParticleEffect* FX = nullptr;
    platform::SceneObject* AimTrm = nullptr;
    // Called once on arrival.
    std::function<void()> HITEvemt;
    bool isShow = false;
    // Flight duration in seconds.
    float showTime = 0.5f;
    // Flight time elapsed so far.
    float remainingTime = 0;
    // From the launch position to the aim's position at launch.
    glm::vec3 moveDis{0.0f};

    // Once, when the projectile object is made.
    void Init(const std::string& _name);
    // Starts a flight from `Launchpos`, turned as `quaternion`, toward `aim`.
    void Show(platform::SceneObject& aim, std::function<void()> hit, glm::vec3 Launchpos, glm::quat quaternion);
    bool StepsEveryFrame() const override { return true; }
    void Update() override;
    // Arrival: the hit handler, then back toward the pool.
    void End();
    // Clears the handler, pauses the trail and returns to the pool on the next frame.
    void Recycle();
    platform::Sequence Defer();
    // Out of flight and into the pool at once, with no blow: a battle given up.
    void Withdraw();
};
