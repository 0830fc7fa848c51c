#pragma once
#include <functional>
#include <variant>

#include <glm/glm.hpp>

#include "platform/base/DeferredList.h"

namespace platform {

enum class Ease { Linear, OutQuad, InOutQuad, OutBack };

// Tweens of floats and vectors. Each belongs to a target address, by which it is cancelled;
// a target may have several.
class Tweener {
public:
    // Applies values from `from` to `to` over `seconds` of the steps' time; a duration of zero
    // or less completes on the next step.
    void Float(const void* target, float from, float to, float seconds, std::function<void(float)> apply,
               std::function<void()> onComplete = {}, Ease ease = Ease::Linear);
    void Vec2(const void* target, glm::vec2 from, glm::vec2 to, float seconds, std::function<void(glm::vec2)> apply,
              std::function<void()> onComplete = {}, Ease ease = Ease::Linear);
    void Vec3(const void* target, glm::vec3 from, glm::vec3 to, float seconds, std::function<void(glm::vec3)> apply,
              std::function<void()> onComplete = {}, Ease ease = Ease::Linear);

    // Cancels every tween of target; with `complete`, each first applies its end value and
    // runs its completion.
    void Kill(const void* target, bool complete = false);
    bool IsTweening(const void* target) const;
    // Cancels every tween, without completing any.
    void Clear();

    // Advances and applies every tween. One that reaches its end applies exactly `to`, is
    // removed, then completes; completions may start and kill tweens. Tweens started during
    // the step begin with the next one. A throw out of an apply or a completion ends the step
    // there; the tweens stay as they are.
    void Step(float deltaSeconds);
    size_t ActiveCount() const;

private:
    using Apply =
        std::variant<std::function<void(float)>, std::function<void(glm::vec2)>, std::function<void(glm::vec3)>>;
    struct Tween {
        const void* target;
        glm::vec3 from;
        glm::vec3 to;
        float seconds;
        Ease ease;
        Apply apply;
        std::function<void()> onComplete;
        float elapsed = 0.0f;
        bool live = true;
    };

    void Finish(Tween& tween);

    // Steps and kills walk it; completions may start and kill tweens meanwhile.
    DeferredList<Tween> tweens_;
};

}  // namespace platform
