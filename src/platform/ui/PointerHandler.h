#pragma once

namespace platform {

// A component that wants the pointer presses on its object's collider. The press goes to the
// handlers on the object of the nearest collider under the pointer; the release goes to the
// same handlers, wherever the pointer is by then.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerPress() = 0;
    virtual void OnPointerRelease() = 0;
};

}  // namespace platform
