#include "battle/UnitPoses.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/scene/Ease.h"

namespace {

using platform::BodyPose;
using platform::Color;
using platform::EaseOutQuad;
using platform::Pose;
using platform::Smoothstep;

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

// 0 → 1 quickly over the first `outShare` of the motion, then eases back to exactly 0.
float OutAndBack(float progress, float outShare) {
    if (progress < outShare) return EaseOutQuad(progress / outShare);
    return 1.0f - Smoothstep(std::min((progress - outShare) / (1.0f - outShare), 1.0f));
}

uint8_t TowardWhite(uint8_t channel, float amount) {
    return static_cast<uint8_t>(
        std::lround(static_cast<float>(channel) + (255.0f - static_cast<float>(channel)) * amount));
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
    if (progress < kPopGrowShare)
        return -kPopStartShrink + (kPopStartShrink + kPopOvershoot) * EaseOutQuad(progress / kPopGrowShare);
    return kPopOvershoot * (1.0f - Smoothstep((progress - kPopGrowShare) / (1.0f - kPopGrowShare)));
}

// One loop is two steps: the body bounces on each and rocks once to each side.
void ShowRun(float seconds, BodyPose& pose) {
    const float phase = glm::two_pi<float>() * seconds / kRunLoopSeconds;
    pose.position += glm::vec3(0.0f, kBobHeight * std::abs(std::sin(phase)), 0.0f);
    pose.degrees += kRockDegrees * std::sin(phase);
}

// The unit's forward is its local +z: the battle turns the unit to face its target.
void ShowLunge(float seconds, BodyPose& pose) {
    const float progress = std::min(seconds / kAttackSeconds, 1.0f);
    pose.position += glm::vec3(0.0f, 0.0f, kLungeDistance * OutAndBack(progress, kLungeOutShare));
}

void ShowRecoil(float seconds, BodyPose& pose) {
    const float progress = std::min(seconds / kAttackSeconds, 1.0f);
    pose.position -= glm::vec3(0.0f, 0.0f, kRecoilDistance * OutAndBack(progress, kRecoilKickShare));
    const float flash = std::max(0.0f, 1.0f - progress / kFlashShare);
    pose.color = Brightened(pose.color, kFlashStrength * flash);
}

void ShowCheer(float seconds, BodyPose& pose) {
    const bool secondHop = seconds >= kHopSeconds;
    const float hop = std::fmod(seconds, kHopSeconds) / kHopSeconds;
    const float air = hop < kHopAirShare ? std::sin(glm::pi<float>() * hop / kHopAirShare) : 0.0f;
    pose.position += glm::vec3(0.0f, kHopHeight * air, 0.0f);
    pose.degrees += (secondHop ? -kHopRockDegrees : kHopRockDegrees) * air;
}

void ShowDeath(float seconds, BodyPose& pose) {
    const float fall = EaseOutQuad(std::min(seconds / kFallSeconds, 1.0f));
    pose.position -= glm::vec3(0.0f, kDropDistance * fall, 0.0f);
    pose.degrees += kFallDegrees * fall;
    // Fades slowly at first so the fall is seen before the body is gone.
    const float faded = std::min(seconds / kFadeSeconds, 1.0f);
    pose.color = pose.color.Faded(1.0f - faded * faded);
}

void ShowLift(float lifted, BodyPose& pose) {
    pose.position += glm::vec3(0.0f, kLiftHeight * Smoothstep(lifted), 0.0f);
}

// A popping picture grows evenly.
void ShowPop(float left, BodyPose& pose) { pose.stretch += glm::vec3(PopGrowth(1.0f - left)); }

// A struck picture is pressed flat for a moment.
void ShowHit(float left, BodyPose& pose) {
    pose.stretch += glm::vec3(kHitSquash * left, -kHitSquash * left, 0.0f);
    pose.color = Reddened(pose.color, left);
}

}  // namespace

platform::PoseSet UnitPoses() {
    platform::PoseSet poses;
    poses.run = {kRunLoopSeconds, ShowRun};
    poses.win = {kCheerLoopSeconds, ShowCheer};
    poses.die = {kFadeSeconds, ShowDeath};
    poses.attacks = {{"Lunge", {kAttackSeconds, ShowLunge}}, {"Recoil", {kAttackSeconds, ShowRecoil}}};
    poses.lift = {kLiftSeconds, ShowLift};
    poses.pop = {kPopSeconds, ShowPop};
    poses.hit = {kHitSeconds, ShowHit};
    return poses;
}
