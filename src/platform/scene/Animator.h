#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/PoseSet.h"

namespace platform {

class SceneObject;
class SpriteRenderer;

// An animation controller: bool parameters ("Run", "Win", "Die", "Lift"), triggers ("Att",
// "Hit", "Pop") and named states, shown as motion of the object's picture (its child "Body")
// through the poses the game hands in. Lift, Hit and Pop play over whatever state shows.
class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";

    // Without poses the states still change, but the picture stays at rest and an attack
    // ends on the next step.
    explicit Animator(std::shared_ptr<const PoseSet> poses = nullptr);

    // Reads "attackStyle" (one of the pose set's attack names) and "body" (the path of the
    // picture, default "Body").
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    void Awake() override;
    bool StepsEveryFrame() const override { return true; }
    void Update() override;

    // Chooses the attack's pose by its style name; false, and nothing changes, for a name the
    // pose set does not have.
    bool SetAttackStyle(std::string_view style);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Fires a trigger once; "Att" plays one attack, "Hit" and "Pop" their accents.
    void SetTrigger(std::string_view name);
    // Jumps to a named state at once ("Idle", "Run", "Att", "Win", "Die").
    void Play(std::string_view state);
    // The state being shown now.
    std::string_view CurrentState() const;

private:
    enum class State { Idle, Run, Att, Win, Die };

    // Which state the parameters call for once a played or finished state is left.
    State Settled() const;
    void Enter(State state);
    void ResetPose();
    // Sets the picture to the state's pose with the accents over it.
    void Show();
    // The pose the current state shows; nullptr at rest.
    const Pose* StatePose() const;
    // Advances Lift, Hit and Pop; true while any of them still changes the picture.
    bool AdvanceAccents(float seconds);
    void Warn(std::string_view what, std::string_view name) const;

    std::shared_ptr<const PoseSet> poses_;
    const Pose* attack_;  // one of poses_'s attacks, or an empty pose
    std::string bodyPath_ = "Body";
    SceneObject* body_ = nullptr;
    SpriteRenderer* bodySprite_ = nullptr;
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restScale_{1.0f};
    float restDegrees_ = 0.0f;
    Color restColor_;

    bool run_ = false;
    bool win_ = false;
    bool die_ = false;
    bool lift_ = false;
    State state_ = State::Idle;
    float stateSeconds_ = 0.0f;
    // 0 on the ground, 1 fully lifted.
    float liftShare_ = 0.0f;
    float hitSecondsLeft_ = 0.0f;
    float popSecondsLeft_ = 0.0f;
};

}  // namespace platform
