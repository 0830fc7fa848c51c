#pragma once
#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace platform {

class Canvas;
class Selectable;
class SceneObject;
class PointerHandler;

// The one pointer (mouse or first finger) in canvas pixels. Hosts queue events; the engine
// delivers them at the start of each frame: to the front-most user-interface control under
// the pointer whose groups let input through, else to the collider under it as the main
// camera sees it.
//
// A press reaches the user interface first: every live screen canvas (by sortingOrder, then
// in the order made), each walked in draw order; the last object under the point that is a
// raycast target (an enabled Image with raycastTarget, or an enabled Selectable) and whose
// groups all let input through takes the press. It goes to the nearest enabled Selectable on
// that object or above it, if that one is interactable; otherwise it is swallowed. Only when
// no such object is under the point does it reach the world: the nearest collider (any layer)
// whose object carries a PointerHandler, and every PointerHandler there. Colliders without
// handlers neither take nor block presses.
//
// A turn of the mouse wheel goes to the scroll view nearest above the front-most object under
// the pointer's last position, if that object takes presses; it moves nothing else.
class PointerInput {
public:
    enum class Kind { Press, Move, Release, Wheel };
    struct Event {
        Kind kind;
        glm::vec2 position;
        // Wheel only: notches turned, positive away from the player (scrolling up).
        float notches = 0.0f;
    };

    void Press(glm::vec2 canvasPoint) { queue_.push_back({Kind::Press, canvasPoint}); }
    void Move(glm::vec2 canvasPoint) { queue_.push_back({Kind::Move, canvasPoint}); }
    void Release(glm::vec2 canvasPoint) { queue_.push_back({Kind::Release, canvasPoint}); }
    // Turns the wheel at wherever the pointer is when the event is delivered.
    void Wheel(float notches) { queue_.push_back({Kind::Wheel, {}, notches}); }

    glm::vec2 Position() const { return position_; }
    bool IsDown() const { return down_; }
    // The control a press at `canvasPoint` would press now (interactable), or none.
    Selectable* ControlAt(glm::vec2 canvasPoint) const;

    // Delivers the queued events in order; called once per frame by the engine. Events queued
    // while delivering wait for the next frame.
    void Dispatch();

private:
    void DeliverPress(glm::vec2 point);
    void DeliverMove(glm::vec2 point);
    void DeliverRelease(glm::vec2 point);
    void DeliverWheel(float notches);
    // The world half of a press: the handlers on the nearest collider that has any.
    void PressWorld(glm::vec2 point);
    // The front-most user-interface object under the point that takes presses, or none.
    SceneObject* InterfaceObjectAt(glm::vec2 point) const;

    std::vector<Event> queue_;
    std::vector<Event> delivering_;
    glm::vec2 position_{0.0f};
    bool down_ = false;
    // What the current press reached; ids tell whether it still exists at the release.
    Selectable* pressedControl_ = nullptr;
    uint64_t pressedControlId_ = 0;
    std::vector<PointerHandler*> pressedHandlers_;
    std::vector<uint64_t> pressedHandlerIds_;
    // Screen canvases in the order presses try them, rebuilt per query without allocating.
    mutable std::vector<const Canvas*> canvasOrder_;
};

}  // namespace platform
