/*
 * Moves values over time and hands them to callbacks. Float, Vec2 and Vec3 store their tweens in
 * one shape, the ends widened to three components, and Step adds the elapsed time, eases the
 * progress and applies the blend. Finish is the shared end for tweens that run out and for kills
 * that complete; a plain kill or Clear only marks them as no longer live.
 */
#include "platform/scene/Tweener.h"

#include <algorithm>
#include <utility>

#include "platform/scene/Ease.h"

namespace platform {
namespace {

float Eased(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return EaseOutQuad(t);
        case Ease::InOutQuad: return EaseInOutQuad(t);
        case Ease::OutBack: return EaseOutBack(t);
    }
    // Reached only by a value outside the enumerators, which then moves linearly.
    return t;
}

// Visitor for the stored callback: the variant's current type picks the overload, which drops the
// components that callback does not take.
struct ApplyValue {
    glm::vec3 value;
    void operator()(const std::function<void(float)>& apply) const { apply(value.x); }
    void operator()(const std::function<void(glm::vec2)>& apply) const { apply(glm::vec2(value)); }
    void operator()(const std::function<void(glm::vec3)>& apply) const { apply(value); }
};

}  // namespace

void Tweener::Float(const void* target, float from, float to, float seconds, std::function<void(float)> apply,
                    std::function<void()> onComplete, Ease ease) {
    tweens_.Add({target, glm::vec3(from, 0.0f, 0.0f), glm::vec3(to, 0.0f, 0.0f), seconds, ease, std::move(apply),
                 std::move(onComplete)});
}

void Tweener::Vec2(const void* target, glm::vec2 from, glm::vec2 to, float seconds,
                   std::function<void(glm::vec2)> apply, std::function<void()> onComplete, Ease ease) {
    tweens_.Add(
        {target, glm::vec3(from, 0.0f), glm::vec3(to, 0.0f), seconds, ease, std::move(apply), std::move(onComplete)});
}

void Tweener::Vec3(const void* target, glm::vec3 from, glm::vec3 to, float seconds,
                   std::function<void(glm::vec3)> apply, std::function<void()> onComplete, Ease ease) {
    tweens_.Add({target, from, to, seconds, ease, std::move(apply), std::move(onComplete)});
}

void Tweener::Kill(const void* target, bool complete) {
    // Tweens that completions start during the kill survive it.
    tweens_.Walk([&](Tween& tween) {
        // The target serves only as an address to compare and is not dereferenced.
        if (tween.target != target) {
            return;
        }
        if (complete) {
            Finish(tween);
        } else {
            tween.live = false;
        }
    });
}

void Tweener::Clear() {
    tweens_.Walk([](Tween& tween) { tween.live = false; });
}

bool Tweener::IsTweening(const void* target) const {
    return tweens_.AnyLive([&](const Tween& tween) { return tween.target == target; });
}

size_t Tweener::ActiveCount() const { return tweens_.LiveCount(); }

void Tweener::Step(float deltaSeconds) {
    tweens_.Walk([&](Tween& tween) {
        tween.elapsed += deltaSeconds;
        // Tested before the division below: with a duration of 0 and a step of 0.016 the tween
        // finishes here, and nothing is divided by zero.
        if (tween.elapsed >= tween.seconds) {
            Finish(tween);
            return;
        }
        // The clamp holds the time fraction, not the eased result, so a curve that passes 1
        // carries the value past `to`.
        const float progress = Eased(tween.ease, std::clamp(tween.elapsed / tween.seconds, 0.0f, 1.0f));
        // From 10 to 20 over 2 seconds, a linear tween at 0.5 seconds has progress 0.25 and
        // applies 12.5.
        std::visit(ApplyValue{tween.from + (tween.to - tween.from) * progress}, tween.apply);
    });
}

void Tweener::Finish(Tween& tween) {
    // Marked first, so a completion that kills its own target cannot complete it twice.
    tween.live = false;
    // Taken out before they run: tweens they start can move this one.
    const Apply apply = std::move(tween.apply);
    const std::function<void()> onComplete = std::move(tween.onComplete);
    // Uses `to` itself rather than a blend, so no rounding remains in the last value.
    std::visit(ApplyValue{tween.to}, apply);
    // The completion is optional, and calling an empty std::function throws.
    if (onComplete) {
        onComplete();
    }
}

}  // namespace platform
