/*
 * Turns a release inside an interactable button into calls to its listeners.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::Click() {
    // Walking onClick_ itself would break once a listener adds or clears entries.
    const std::vector<std::function<void()>> listeners = onClick_;
    for (const auto& listener : listeners) listener();
}

void Button::OnRelease(glm::vec2 canvasPoint, bool inside) {
    Selectable::OnRelease(canvasPoint, inside);
    if (inside && IsInteractable()) Click();
}

}  // namespace platform
