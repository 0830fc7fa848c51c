#include "platform/scene/Animator.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/data/JsonReader.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/data/Template.h"

namespace platform {
namespace {

// In the order of Animator::State.
constexpr std::array<std::string_view, 5> kStateNames{"Idle", "Run", "Att", "Win", "Die"};

// Distances are in the unit's own units: a unit stands about 0.6 tall.
constexpr float kStepSeconds = 0.32f;
constexpr float kRunLoopSeconds = 2.0f * kStepSeconds;
constexpr float kBobHeight = 0.05f;
constexpr float kRockDegrees = 5.0f;

constexpr float kAttackSeconds = 0.35f;
constexpr float kLungeDistance = 0.18f;
constexpr float kLungeOutShare = 0.35f;
constexpr float kRecoilDistance = 0.07f;
constexpr float kRecoilKickShare = 0.15f;
constexpr float kFlashShare = 0.3f;
constexpr float kFlashStrength = 0.6f;

constexpr float kHopSeconds = 0.55f;
constexpr float kCheerLoopSeconds = 2.0f * kHopSeconds;
constexpr float kHopAirShare = 0.7f;
constexpr float kHopHeight = 0.15f;
constexpr float kHopRockDegrees = 6.0f;

constexpr float kFallSeconds = 0.4f;
constexpr float kFallDegrees = 90.0f;
constexpr float kDropDistance = 0.05f;
constexpr float kFadeSeconds = 1.0f;

constexpr float kLiftSeconds = 0.12f;
constexpr float kLiftHeight = 0.16f;

constexpr float kHitSeconds = 0.25f;
constexpr float kHitSquash = 0.14f;
// Green and blue fall to this share at the flash's peak: the sprite tint can only darken.
constexpr float kHitKeptShare = 0.45f;

constexpr float kPopSeconds = 0.32f;
constexpr float kPopGrowShare = 0.45f;
constexpr float kPopStartShrink = 0.45f;
constexpr float kPopOvershoot = 0.18f;

float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// 0 → 1 quickly over the first `outShare` of the motion, then eases back to exactly 0.
float OutAndBack(float progress, float outShare) {
    if (progress < outShare) return EaseOut(progress / outShare);
    return 1.0f - Smooth(std::min((progress - outShare) / (1.0f - outShare), 1.0f));
}

uint8_t TowardWhite(uint8_t channel, float amount) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(channel) + (255.0f - static_cast<float>(channel)) * amount));
}

Color Brightened(Color color, float amount) {
    return {TowardWhite(color.r, amount), TowardWhite(color.g, amount), TowardWhite(color.b, amount), color.a};
}

uint8_t Darkened(uint8_t channel, float kept) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(channel) * kept));
}

// At strength 0 the colour comes back unchanged, to the last bit.
Color Reddened(Color color, float strength) {
    const float kept = 1.0f - (1.0f - kHitKeptShare) * strength;
    return {color.r, Darkened(color.g, kept), Darkened(color.b, kept), color.a};
}

// How much larger than at rest a popping picture stands: it starts small, overshoots, settles
// on exactly 0.
float PopGrowth(float progress) {
    if (progress < kPopGrowShare) return -kPopStartShrink + (kPopStartShrink + kPopOvershoot) * EaseOut(progress / kPopGrowShare);
    return kPopOvershoot * (1.0f - Smooth((progress - kPopGrowShare) / (1.0f - kPopGrowShare)));
}

Animator::AttackStyle ParseAttackStyle(const std::string& name, const FieldPath& path) {
    if (name == "Lunge") return Animator::AttackStyle::Lunge;
    if (name == "Recoil") return Animator::AttackStyle::Recoil;
    path.Fail("unknown attack style \"" + name + "\" (Lunge or Recoil)");
}

}  // namespace

void Animator::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    std::string style;
    ReadField(fields, "attackStyle", style, path);
    if (!style.empty()) attackStyle = ParseAttackStyle(style, path.Key("attackStyle"));
    ReadField(fields, "body", bodyPath_, path);
}

void Animator::Awake() {
    body_ = Object().Find(bodyPath_);
    bodySprite_ = body_ != nullptr ? body_->GetComponent<SpriteRenderer>() : nullptr;
    if (bodySprite_ == nullptr) {
        body_ = nullptr;
        Log::Warning("Animator on \"{}\": no body \"{}\" with a SpriteRenderer; the unit will not move",
                     Object().Name(), bodyPath_);
        return;
    }
    restPosition_ = body_->LocalPosition();
    restRotation_ = body_->LocalRotation();
    restScale_ = body_->LocalScale();
    restDegrees_ = bodySprite_->rotationDegrees;
    restColor_ = bodySprite_->color;
}

void Animator::Update() {
    const float seconds = Engine::Current().Clock().DeltaTime();
    stateSeconds_ += seconds;
    const bool accents = AdvanceAccents(seconds);
    switch (state_) {
        case State::Att:
            if (stateSeconds_ >= kAttackSeconds) {
                Enter(Settled());
                return;
            }
            break;
        case State::Run:
            stateSeconds_ = std::fmod(stateSeconds_, kRunLoopSeconds);
            break;
        case State::Win:
            stateSeconds_ = std::fmod(stateSeconds_, kCheerLoopSeconds);
            break;
        case State::Die:
            stateSeconds_ = std::min(stateSeconds_, kFadeSeconds);
            break;
        case State::Idle:
            // A unit at rest costs nothing until something plays over it.
            if (!accents) return;
            break;
    }
    ShowPose();
    ShowAccents();
}

void Animator::SetBool(std::string_view name, bool value) {
    if (name == "Run") {
        run_ = value;
        if (state_ == State::Idle || state_ == State::Run) {
            if (const State wanted = Settled(); wanted != state_) Enter(wanted);
        }
    } else if (name == "Win") {
        win_ = value;
        if (value && state_ != State::Win && state_ != State::Die) Enter(State::Win);
        if (!value && state_ == State::Win) Enter(Settled());
    } else if (name == "Die") {
        die_ = value;
        if (value && state_ != State::Die) Enter(State::Die);
        if (!value && state_ == State::Die) Enter(Settled());
    } else if (name == "Lift") {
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
        hitSecondsLeft_ = kHitSeconds;
        return;
    }
    if (name == "Pop") {
        popSecondsLeft_ = kPopSeconds;
        return;
    }
    if (name != "Att") {
        Warn("trigger", name);
        return;
    }
    // A cheering or fallen unit does not attack; the trigger is dropped rather than kept for later.
    if (state_ == State::Idle || state_ == State::Run || state_ == State::Att) Enter(State::Att);
}

void Animator::Play(std::string_view state) {
    const auto found = std::find(kStateNames.begin(), kStateNames.end(), state);
    if (found == kStateNames.end()) {
        Warn("state", state);
        return;
    }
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
    ResetPose();
    ShowPose();
    ShowAccents();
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
void Animator::ShowPose() {
    if (body_ == nullptr) return;
    body_->SetLocalPosition(restPosition_);
    bodySprite_->rotationDegrees = restDegrees_;
    bodySprite_->color = restColor_;
    switch (state_) {
        case State::Run: ShowRun(); break;
        case State::Att: ShowAttack(); break;
        case State::Win: ShowWin(); break;
        case State::Die: ShowDeath(); break;
        case State::Idle: break;
    }
}

void Animator::ShowRun() {
    // One loop is two steps: the body bounces on each and rocks once to each side.
    const float phase = glm::two_pi<float>() * stateSeconds_ / kRunLoopSeconds;
    body_->SetLocalPosition(restPosition_ + glm::vec3(0.0f, kBobHeight * std::abs(std::sin(phase)), 0.0f));
    bodySprite_->rotationDegrees = restDegrees_ + kRockDegrees * std::sin(phase);
}

void Animator::ShowAttack() {
    const float progress = std::min(stateSeconds_ / kAttackSeconds, 1.0f);
    // The unit's forward is its local +z: the battle turns the unit to face its target.
    if (attackStyle == AttackStyle::Lunge) {
        const float reach = OutAndBack(progress, kLungeOutShare);
        body_->SetLocalPosition(restPosition_ + glm::vec3(0.0f, 0.0f, kLungeDistance * reach));
        return;
    }
    const float kick = OutAndBack(progress, kRecoilKickShare);
    body_->SetLocalPosition(restPosition_ - glm::vec3(0.0f, 0.0f, kRecoilDistance * kick));
    const float flash = std::max(0.0f, 1.0f - progress / kFlashShare);
    bodySprite_->color = Brightened(restColor_, kFlashStrength * flash);
}

void Animator::ShowWin() {
    const bool secondHop = stateSeconds_ >= kHopSeconds;
    const float hop = std::fmod(stateSeconds_, kHopSeconds) / kHopSeconds;
    const float air = hop < kHopAirShare ? std::sin(glm::pi<float>() * hop / kHopAirShare) : 0.0f;
    body_->SetLocalPosition(restPosition_ + glm::vec3(0.0f, kHopHeight * air, 0.0f));
    bodySprite_->rotationDegrees = restDegrees_ + (secondHop ? -kHopRockDegrees : kHopRockDegrees) * air;
}

void Animator::ShowDeath() {
    const float fall = EaseOut(std::min(stateSeconds_ / kFallSeconds, 1.0f));
    body_->SetLocalPosition(restPosition_ - glm::vec3(0.0f, kDropDistance * fall, 0.0f));
    bodySprite_->rotationDegrees = restDegrees_ + kFallDegrees * fall;
    // Fades slowly at first so the fall is seen before the body is gone.
    const float faded = std::min(stateSeconds_ / kFadeSeconds, 1.0f);
    bodySprite_->color = restColor_.Faded(1.0f - faded * faded);
}

bool Animator::AdvanceAccents(float seconds) {
    const float liftWanted = lift_ ? 1.0f : 0.0f;
    const bool showing = hitSecondsLeft_ > 0.0f || popSecondsLeft_ > 0.0f || liftShare_ != liftWanted;
    hitSecondsLeft_ = std::max(0.0f, hitSecondsLeft_ - seconds);
    popSecondsLeft_ = std::max(0.0f, popSecondsLeft_ - seconds);
    const float liftStep = seconds / kLiftSeconds;
    liftShare_ = lift_ ? std::min(1.0f, liftShare_ + liftStep) : std::max(0.0f, liftShare_ - liftStep);
    return showing;
}

void Animator::ShowAccents() {
    if (body_ == nullptr) return;
    body_->SetLocalPosition(body_->LocalPosition() + glm::vec3(0.0f, kLiftHeight * Smooth(liftShare_), 0.0f));
    const float hit = hitSecondsLeft_ / kHitSeconds;
    const float pop = popSecondsLeft_ > 0.0f ? PopGrowth(1.0f - popSecondsLeft_ / kPopSeconds) : 0.0f;
    // A struck picture is pressed flat for a moment; a popping one grows evenly.
    const glm::vec3 stretch{1.0f + pop + kHitSquash * hit, 1.0f + pop - kHitSquash * hit, 1.0f + pop};
    body_->SetLocalScale(restScale_ * stretch);
    bodySprite_->color = Reddened(bodySprite_->color, hit);
}

void Animator::Warn(std::string_view what, std::string_view name) const {
    Log::Warning("Animator on \"{}\": unknown {} \"{}\"", Object().Name(), what, name);
}

}  // namespace platform
