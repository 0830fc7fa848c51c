#pragma once
#include <functional>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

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

    // Advances and applies every tween. One that reaches its end applies exactly `to`, is
    // removed, then completes; completions may start and kill tweens. Tweens started during
    // the step begin with the next one.
    void Step(float deltaSeconds);
    size_t ActiveCount() const;

private:
    using Apply = std::variant<std::function<void(float)>, std::function<void(glm::vec2)>,
                               std::function<void(glm::vec3)>>;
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

    void Add(Tween tween);
    void Finish(Tween& tween);
    void RemoveEnded();

    std::vector<Tween> tweens_;
    // Tweens added while a step or a kill walks tweens_, which must not move under it; they
    // join tweens_ when the walk ends. Both keep their storage, so a warm tweener allocates nothing.
    std::vector<Tween> added_;
    int busy_ = 0;  // steps and kills under way; tweens are only removed when none is
};

}  // namespace platform
