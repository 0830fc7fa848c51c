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
    return t;
}

struct ApplyValue {
    glm::vec3 value;
    void operator()(const std::function<void(float)>& apply) const { apply(value.x); }
    void operator()(const std::function<void(glm::vec2)>& apply) const { apply(glm::vec2(value)); }
    void operator()(const std::function<void(glm::vec3)>& apply) const { apply(value); }
};

}  // namespace

void Tweener::Float(const void* target, float from, float to, float seconds, std::function<void(float)> apply,
                    std::function<void()> onComplete, Ease ease) {
    Add({target, glm::vec3(from, 0.0f, 0.0f), glm::vec3(to, 0.0f, 0.0f), seconds, ease, std::move(apply),
         std::move(onComplete)});
}

void Tweener::Vec2(const void* target, glm::vec2 from, glm::vec2 to, float seconds,
                   std::function<void(glm::vec2)> apply, std::function<void()> onComplete, Ease ease) {
    Add({target, glm::vec3(from, 0.0f), glm::vec3(to, 0.0f), seconds, ease, std::move(apply), std::move(onComplete)});
}

void Tweener::Vec3(const void* target, glm::vec3 from, glm::vec3 to, float seconds,
                   std::function<void(glm::vec3)> apply, std::function<void()> onComplete, Ease ease) {
    Add({target, from, to, seconds, ease, std::move(apply), std::move(onComplete)});
}

void Tweener::Add(Tween tween) {
    if (busy_ > 0) {
        added_.push_back(std::move(tween));
    } else {
        tweens_.push_back(std::move(tween));
    }
}

void Tweener::Kill(const void* target, bool complete) {
    ++busy_;
    // Tweens that completions start during the kill survive it.
    const size_t added = added_.size();
    for (auto [list, count] : {std::pair{&tweens_, tweens_.size()}, std::pair{&added_, added}}) {
        for (size_t i = 0; i < count; ++i) {
            Tween& tween = (*list)[i];
            if (!tween.live || tween.target != target) {
                continue;
            }
            if (complete) {
                Finish(tween);
            } else {
                tween.live = false;
            }
        }
    }
    --busy_;
    RemoveEnded();
}

bool Tweener::IsTweening(const void* target) const {
    const auto ofTarget = [&](const Tween& tween) { return tween.live && tween.target == target; };
    return std::any_of(tweens_.begin(), tweens_.end(), ofTarget) || std::any_of(added_.begin(), added_.end(), ofTarget);
}

size_t Tweener::ActiveCount() const {
    const auto live = [](const Tween& tween) { return tween.live; };
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                               std::count_if(added_.begin(), added_.end(), live));
}

void Tweener::Step(float deltaSeconds) {
    ++busy_;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = tweens_[i];
        if (!tween.live) {
            continue;
        }
        tween.elapsed += deltaSeconds;
        if (tween.elapsed >= tween.seconds) {
            Finish(tween);
            continue;
        }
        const float progress = Eased(tween.ease, std::clamp(tween.elapsed / tween.seconds, 0.0f, 1.0f));
        std::visit(ApplyValue{tween.from + (tween.to - tween.from) * progress}, tween.apply);
    }
    --busy_;
    RemoveEnded();
}

void Tweener::Finish(Tween& tween) {
    // Marked first, so a completion that kills its own target cannot complete it twice.
    tween.live = false;
    std::visit(ApplyValue{tween.to}, tween.apply);
    if (tween.onComplete) {
        tween.onComplete();
    }
}

void Tweener::RemoveEnded() {
    if (busy_ > 0) return;
    std::erase_if(tweens_, [](const Tween& tween) { return !tween.live; });
    for (Tween& tween : added_) {
        if (tween.live) tweens_.push_back(std::move(tween));
    }
    added_.clear();
}

}  // namespace platform
