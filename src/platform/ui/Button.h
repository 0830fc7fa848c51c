#pragma once
#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"

namespace platform {

// A push button: a press and a release over it while it is interactable is a click.
class Button : public Selectable {
public:
    static constexpr const char* kTypeName = "Button";
    // Listeners run in the order added, on every click.
    void AddListener(std::function<void()> listener) { onClick_.push_back(std::move(listener)); }
    void RemoveAllListeners() { onClick_.clear(); }
    // Runs the listeners as a click does; a listener may add or remove listeners, which takes
    // effect from the next click.
    void Click();
    void OnRelease(glm::vec2 canvasPoint, bool inside) override;

protected:
    const char* TypeName() const override { return kTypeName; }

private:
    std::vector<std::function<void()>> onClick_;
};

}  // namespace platform
