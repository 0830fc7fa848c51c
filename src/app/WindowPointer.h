#pragma once
#include <SDL_events.h>

#include <optional>

#include "platform/ui/PointerInput.h"

// Turns the window's mouse and touch events into the game's one pointer, in canvas pixels.
// The renderer's logical size makes SDL report both against the letterboxed canvas: mouse
// positions in canvas pixels, finger positions as fractions of the canvas.
class WindowPointer {
public:
    // The pointer event `event` makes, or none: other buttons, other fingers than the one that
    // pressed first, and the copies SDL makes of touches as mouse events (and back). A turn of
    // the mouse wheel up or down is a Wheel event in notches, positive away from the player
    // whichever way the system flips the wheel; a sideways turn is none.
    std::optional<platform::PointerInput::Event> Translate(const SDL_Event& event);

private:
    std::optional<platform::PointerInput::Event> FromMouse(const SDL_Event& event) const;
    static std::optional<platform::PointerInput::Event> FromWheel(const SDL_MouseWheelEvent& wheel);
    std::optional<platform::PointerInput::Event> FromFinger(const SDL_Event& event);

    std::optional<SDL_FingerID> finger_;
};
