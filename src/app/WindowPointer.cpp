/*
 * Sorts SDL events by type and turns each into at most one pointer event. Mouse and wheel events
 * are judged on their own, while touches depend on the finger remembered in finger_ from its press
 * to its release. Copies SDL makes of one device's events for the other are dropped on both sides,
 * so one gesture arrives once.
 */
#include "app/WindowPointer.h"

#include "platform/render/Renderer.h"

namespace {

using Kind = platform::PointerInput::Kind;
using Event = platform::PointerInput::Event;

Event At(Kind kind, Sint32 x, Sint32 y) { return {kind, {static_cast<float>(x), static_cast<float>(y)}}; }

Event AtFraction(Kind kind, const SDL_TouchFingerEvent& finger) {
    return {kind, {finger.x * platform::Renderer::kCanvasWidth, finger.y * platform::Renderer::kCanvasHeight}};
}

}  // namespace

std::optional<Event> WindowPointer::Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: return FromMouse(event);
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return FromFinger(event);
        case SDL_MOUSEWHEEL: return FromWheel(event.wheel);
        default: return std::nullopt;
    }
}

std::optional<Event> WindowPointer::FromMouse(const SDL_Event& event) const {
    // Touches reach the game through FromFinger; SDL's mouse copies of them would press twice.
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        return At(Kind::Move, event.motion.x, event.motion.y);
    }
    // Motion has returned above, so event.button is the union member that SDL filled in.
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
    return At(event.type == SDL_MOUSEBUTTONDOWN ? Kind::Press : Kind::Release, event.button.x, event.button.y);
}

std::optional<Event> WindowPointer::FromWheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID || wheel.preciseY == 0.0f) return std::nullopt;
    // A "natural" scrolling system reports the wheel flipped; the game wants the hand's turn.
    const float notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.preciseY : wheel.preciseY;
    // The position stays zero, so a reader of a Wheel event may use only its notches.
    return Event{Kind::Wheel, {}, notches};
}

std::optional<Event> WindowPointer::FromFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    if (finger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
    if (event.type == SDL_FINGERDOWN) {
        // A second finger landing during a touch is ignored, so it cannot pull a drag away.
        if (finger_) return std::nullopt;
        finger_ = finger.fingerId;
        return AtFraction(Kind::Press, finger);
    }
    // An empty finger_ equals no id, so a motion or lift without an accepted press gives nothing.
    if (finger_ != finger.fingerId) return std::nullopt;
    if (event.type == SDL_FINGERMOTION) return AtFraction(Kind::Move, finger);
    // Only a lift gets this far; forgetting the finger lets the next touch press.
    finger_.reset();
    return AtFraction(Kind::Release, finger);
}
