/*
 * Turns bool parameters, triggers and named states into one pose per drawn step on a child
 * object's sprite. Awake finds that sprite and saves its rest values; Update moves the state time
 * and the accents on and calls Show, which starts from rest, lets the state's pose change it and
 * then lays the accents over it. After construction state_ changes only in Enter, so the time in a
 * state starts at zero with it. Configure has to run before Awake for a configured body path to
 * count.
 */
#include "platform/scene/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/data/Choices.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

// In the order of Animator::State.
constexpr std::array<std::string_view, 5> kStateNames{"Idle", "Run", "Att", "Win", "Die"};

// A pose that loops starts over after its seconds.
float Looped(float seconds, const Pose& pose) { return pose.seconds > 0.0f ? std::fmod(seconds, pose.seconds) : 0.0f; }

// The share of a triggered accent still to play: 1 when it fires, 0 once it is over.
float ShareLeft(float secondsLeft, const Pose& pose) { return secondsLeft > 0.0f ? secondsLeft / pose.seconds : 0.0f; }

// How far a blending accent moves in `seconds`; one without a length blends at once.
float BlendStep(float seconds, const Pose& pose) { return pose.seconds > 0.0f ? seconds / pose.seconds : 1.0f; }

// A weight of 0 skips the pose altogether, so a finished accent leaves what the state drew
// untouched.
void ShowAccent(const Pose& pose, float weight, BodyPose& shown) {
    if (weight > 0.0f && pose.show) pose.show(weight, shown);
}

// Stands in for an attack the pose set does not have.
const Pose kNoPose;

}  // namespace

// A null set becomes an empty one, so the rest of the class reads poses_ without checking it.
// attack_ is worked out from poses_ and points into it, so poses_ must stay declared first and be
// held as long as attack_ is used.
Animator::Animator(std::shared_ptr<const PoseSet> poses)
    : poses_(poses != nullptr ? std::move(poses) : std::make_shared<const PoseSet>()),
      attack_(poses_->attacks.empty() ? &kNoPose : &poses_->attacks.front().second) {}

void Animator::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    std::string style;
    ReadField(fields, "attackStyle", style, path);
    // A style left empty keeps the attack the constructor chose, the first in the set.
    if (!style.empty() && !SetAttackStyle(style)) {
        path.Key("attackStyle").Fail("unknown attack style \"" + style + "\" (" + ChoiceList(poses_->attacks) + ")");
    }
    ReadField(fields, "body", bodyPath_, path);
}

// Changing the style during an attack keeps stateSeconds_, so the new pose carries on from the
// time already played.
bool Animator::SetAttackStyle(std::string_view style) {
    const auto& attacks = poses_->attacks;
    const auto found =
        std::find_if(attacks.begin(), attacks.end(), [&](const auto& attack) { return attack.first == style; });
    if (found == attacks.end()) return false;
    attack_ = &found->second;
    return true;
}

void Animator::Awake() {
    body_ = Object().Find(bodyPath_);
    bodySprite_ = body_ != nullptr ? body_->GetComponent<SpriteRenderer>() : nullptr;
    if (bodySprite_ == nullptr) {
        // body_ and bodySprite_ are either both set or both null; ResetPose and Show rely on this
        // and check body_ alone.
        body_ = nullptr;
        Log::Warning("Animator on \"{}\": no body \"{}\" with a SpriteRenderer; the object will not move",
                     Object().Name(), bodyPath_);
        return;
    }
    // Show builds each picture from these saved values, not from the current ones, so changes made
    // elsewhere to the body's position, scale or color last only until the next Show.
    restPosition_ = body_->LocalPosition();
    restRotation_ = body_->LocalRotation();
    restScale_ = body_->LocalScale();
    restDegrees_ = bodySprite_->rotationDegrees;
    restColor_ = bodySprite_->color;
}

void Animator::Update() {
    // While the scene is not drawn, state time and accents stand still; parameters and triggers
    // can still change the state through Enter.
    if (!Engine::Current().Drawn()) return;
    const float seconds = Engine::Current().Clock().DeltaTime();
    stateSeconds_ += seconds;
    // Runs before the switch so that accents keep moving in every state, also on the step that
    // ends an attack.
    const bool accents = AdvanceAccents(seconds);
    switch (state_) {
        case State::Att:
            // With an attack of 0.5 s and steps of 0.2 s, the third step reaches 0.6 and leaves;
            // the 0.1 s over is dropped, as Enter starts the next state at zero. Enter has already
            // shown the picture, hence the return.
            if (stateSeconds_ >= attack_->seconds) {
                Enter(Settled());
                return;
            }
            break;
        // With a run of 0.8 s, a time of 0.9 wraps to about 0.1; a pose without a length stays at
        // 0.
        case State::Run: stateSeconds_ = Looped(stateSeconds_, poses_->run); break;
        case State::Win: stateSeconds_ = Looped(stateSeconds_, poses_->win); break;
        // Stops at the pose's length, so the last moment of the fall is held until the state is
        // left.
        case State::Die: stateSeconds_ = std::min(stateSeconds_, poses_->die.seconds); break;
        case State::Idle:
            // A picture at rest costs nothing until something plays over it.
            if (!accents) return;
            break;
    }
    Show();
}

void Animator::SetBool(std::string_view name, bool value) {
    if (name == "Run") {
        // During Att, Win or Die the value is only stored; Settled reads it when that state ends.
        run_ = value;
        if (state_ == State::Idle || state_ == State::Run) {
            // The comparison keeps a repeated call with the same value from starting the run over.
            if (const State wanted = Settled(); wanted != state_) Enter(wanted);
        }
    } else if (name == "Win") {
        win_ = value;
        // Win breaks off an attack but does not replace Die.
        if (value && state_ != State::Win && state_ != State::Die) Enter(State::Win);
        if (!value && state_ == State::Win) Enter(Settled());
    } else if (name == "Die") {
        die_ = value;
        // Die replaces every other state. Clearing it goes through Settled, so a Win that is still
        // set shows next.
        if (value && state_ != State::Die) Enter(State::Die);
        if (!value && state_ == State::Die) Enter(Settled());
    } else if (name == "Lift") {
        // Only sets the target; AdvanceAccents moves liftShare_ towards it step by step.
        lift_ = value;
    } else {
        Warn("parameter", name);
    }
}

bool Animator::GetBool(std::string_view name) const {
    if (name == "Run") return run_;
    if (name == "Win") return win_;
    if (name == "Die") return die_;
    if (name == "Lift") return lift_;
    Warn("parameter", name);
    return false;
}

void Animator::SetTrigger(std::string_view name) {
    if (name == "Hit") {
        // Refills the time instead of adding to it, so a second hit during the first starts the
        // accent over.
        hitSecondsLeft_ = poses_->hit.seconds;
        return;
    }
    if (name == "Pop") {
        popSecondsLeft_ = poses_->pop.seconds;
        return;
    }
    // An "Att" fired during an attack enters the state again and starts the attack from zero.
    if (name != "Att") {
        Warn("trigger", name);
        return;
    }
    // A cheering or fallen one does not attack; the trigger is dropped rather than kept for later.
    if (state_ == State::Idle || state_ == State::Run || state_ == State::Att) Enter(State::Att);
}

// Leaves the bool parameters alone: a played Run stays with run_ false until a later call changes
// the state, while a played attack ends in whatever Settled gives.
void Animator::Play(std::string_view state) {
    const auto found = std::find(kStateNames.begin(), kStateNames.end(), state);
    if (found == kStateNames.end()) {
        Warn("state", state);
        return;
    }
    // The position in kStateNames is the enum value ("Win" is at 3, as is State::Win), so both
    // lists must keep the same order.
    Enter(static_cast<State>(found - kStateNames.begin()));
}

std::string_view Animator::CurrentState() const { return kStateNames[static_cast<size_t>(state_)]; }

Animator::State Animator::Settled() const {
    if (die_) return State::Die;
    if (win_) return State::Win;
    return run_ ? State::Run : State::Idle;
}

void Animator::Enter(State state) {
    state_ = state;
    stateSeconds_ = 0.0f;
    // Needed besides Show, which does not write the local rotation and returns early when the
    // scene is not drawn.
    ResetPose();
    Show();
}

void Animator::ResetPose() {
    if (body_ == nullptr) return;
    body_->SetLocalPosition(restPosition_);
    body_->SetLocalRotation(restRotation_);
    body_->SetLocalScale(restScale_);
    bodySprite_->rotationDegrees = restDegrees_;
    bodySprite_->color = restColor_;
}

// Every state sets the whole pose each time, so that what plays over it never builds up.
void Animator::Show() {
    if (body_ == nullptr || !Engine::Current().Drawn()) return;
    BodyPose shown{restPosition_, restDegrees_, glm::vec3(1.0f), restColor_};
    if (const Pose* pose = StatePose(); pose != nullptr && pose->show) pose->show(stateSeconds_, shown);
    // Each accent works on what the ones before it left, so Hit has the last word.
    ShowAccent(poses_->lift, liftShare_, shown);
    ShowAccent(poses_->pop, ShareLeft(popSecondsLeft_, poses_->pop), shown);
    ShowAccent(poses_->hit, ShareLeft(hitSecondsLeft_, poses_->hit), shown);
    body_->SetLocalPosition(shown.position);
    bodySprite_->rotationDegrees = shown.degrees;
    // Stretch is a factor on the rest scale: a rest scale of 2 with a stretch of 1.5 gives 3.
    body_->SetLocalScale(restScale_ * shown.stretch);
    bodySprite_->color = shown.color;
}

const Pose* Animator::StatePose() const {
    switch (state_) {
        case State::Run: return &poses_->run;
        case State::Att: return attack_;
        case State::Win: return &poses_->win;
        case State::Die: return &poses_->die;
        case State::Idle: break;
    }
    return nullptr;
}

bool Animator::AdvanceAccents(float seconds) {
    const float liftWanted = lift_ ? 1.0f : 0.0f;
    // Read before the times move on, so the step that ends an accent still counts. With 0.1 s of
    // Hit left and a step of 0.2 s this is true, and Update draws once more without the accent;
    // otherwise Idle would keep its last trace.
    const bool showing = hitSecondsLeft_ > 0.0f || popSecondsLeft_ > 0.0f || liftShare_ != liftWanted;
    hitSecondsLeft_ = std::max(0.0f, hitSecondsLeft_ - seconds);
    popSecondsLeft_ = std::max(0.0f, popSecondsLeft_ - seconds);
    const float liftStep = BlendStep(seconds, poses_->lift);
    // With a lift length of 0.5 s and steps of 0.1 s the share moves by 0.2 a step. The clamps
    // land exactly on 0 or 1, which is what lets the comparison with liftWanted above come to
    // rest.
    liftShare_ = lift_ ? std::min(1.0f, liftShare_ + liftStep) : std::max(0.0f, liftShare_ - liftStep);
    return showing;
}

void Animator::Warn(std::string_view what, std::string_view name) const {
    Log::Warning("Animator on \"{}\": unknown {} \"{}\"", Object().Name(), what, name);
}

}  // namespace platform
