#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <random>
#include <vector>

class GameSession;

namespace platform {
class SceneObject;
}  // namespace platform

// A player who knows nothing: random presses, drags and releases, seeded. Half of the presses
// go to a control that the open screens offer, a quarter pick a unit up and drop it over a
// random cell, the rest land anywhere; ads end in random ways.
class Monkey {
public:
    explicit Monkey(uint32_t seed);

    // Queues this frame's pointer events, if any.
    void Act(GameSession& session);

private:
    void Press(GameSession& session);
    void Hold(GameSession& session);
    // The point and hold time of the next press; false when there is nothing to press there.
    bool AimAtControl();
    bool AimAtUnit();
    void AimAnywhere();
    void CollectControls(const platform::SceneObject& object);
    glm::vec2 AnyPoint();
    int Between(int low, int high);

    std::mt19937 random_;
    bool down_ = false;
    int framesToWait_ = 0;
    int framesToHold_ = 0;
    glm::vec2 at_{0.0f};
    glm::vec2 releaseAt_{0.0f};
    std::vector<glm::vec2> controls_;
    std::vector<int> pressable_;
};
