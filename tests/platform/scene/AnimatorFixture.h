#pragma once
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/PoseSet.h"

namespace platform {
class Animator;
class SceneObject;
class SpriteRenderer;
}  // namespace platform

// One thing done to an animator, then the frames that follow it.
struct AnimatorAction {
    enum class Kind { Bool, Trigger, Play, Wait } kind;
    const char* name = "";
    bool value = false;
    float seconds = 0.0f;
};

inline AnimatorAction Set(const char* name, bool value) { return {AnimatorAction::Kind::Bool, name, value, 0.0f}; }
inline AnimatorAction Fire(const char* name) { return {AnimatorAction::Kind::Trigger, name, false, 0.0f}; }
inline AnimatorAction PlayState(const char* name) { return {AnimatorAction::Kind::Play, name, false, 0.0f}; }
inline AnimatorAction Wait(float seconds) { return {AnimatorAction::Kind::Wait, "", false, seconds}; }

// A unit "Rex" whose picture "Body" stands off the origin, turned, scaled and tinted, moved by
// an animator with the poses the test hands in. SetUp may be called again for a fresh unit.
class AnimatorFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr glm::vec3 kRestPosition{0.0f, 0.02f, -0.01f};
    static constexpr glm::vec3 kRestScale{1.1f, 1.1f, 1.1f};
    static constexpr float kRestDegrees = 4.0f;
    static constexpr platform::Color kRestColor{200, 180, 160, 230};

    explicit AnimatorFixture(platform::PoseSet poses);
    void SetUp() override;

    static void Frames(float seconds);
    void Do(const AnimatorAction& action);
    void Do(const std::vector<AnimatorAction>& actions);
    // Exactly, not nearly: a pooled unit must come back as it was made.
    void ExpectAtRest(const std::string& what) const;
    // How far the body stands above its rest height.
    float Rise() const;

    platform::PoseSet poses_;
    platform::SceneObject* unit = nullptr;
    platform::SceneObject* body = nullptr;
    platform::SpriteRenderer* sprite = nullptr;
    platform::Animator* animator = nullptr;
    glm::quat restRotation{};
};
