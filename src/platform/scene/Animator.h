#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform {

class SceneObject;
class SpriteRenderer;

// A unit's animation controller: bool parameters ("Run", "Win", "Die", "Lift"), triggers
// ("Att", "Hit", "Pop") and named states, shown as motion of the unit's picture (its child
// "Body"): a bob while running, a lunge or recoil on an attack, a hop while cheering, a fall
// and fade on death. Lift, Hit and Pop play over whatever state shows: a held unit rises off
// its shadow, a struck one flashes red and squashes, a new one pops up to size.
class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";

    // How an attack looks: a dinosaur lunges forward, a soldier recoils.
    enum class AttackStyle { Lunge, Recoil };
    AttackStyle attackStyle = AttackStyle::Lunge;

    // Reads "attackStyle" ("Lunge", "Recoil") and "body" (the path of the picture, default "Body").
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    void Awake() override;
    void Update() override;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Fires a trigger once; "Att" plays one attack motion, "Hit" a flash, "Pop" a pop.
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
    void ShowPose();
    void ShowRun();
    void ShowAttack();
    void ShowWin();
    void ShowDeath();
    // Advances Lift, Hit and Pop; true while any of them still changes the picture.
    bool AdvanceAccents(float seconds);
    void ShowAccents();
    void Warn(std::string_view what, std::string_view name) const;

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
